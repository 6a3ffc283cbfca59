#pragma once

#include <exception>

namespace quorvel {

// Why a sync key or a sealed value was refused. The failure carries no detail beyond its code:
// what a sealed value held must not leak through an error text.
class CipherFailure : public std::exception {
public:
    enum class Code {
        invalidKey, // a key that is not exactly 32 bytes
        malformed, // a sealed value or code without the expected form
        unauthenticated, // a sealed box that does not open under this key
    };

    explicit CipherFailure(Code code)
        : code_(code)
    {
    }

    Code code() const { return code_; }
    const char* what() const noexcept override;

    friend bool operator==(const CipherFailure& a, const CipherFailure& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

} // namespace quorvel
