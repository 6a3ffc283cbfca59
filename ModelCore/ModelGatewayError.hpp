#pragma once

#include <stdexcept>

namespace quorvel {

// A rule asked for a model call while no usable model serves it: no assignment, a connection
// that is gone or does not work now.
class ModelGatewayError : public std::runtime_error {
public:
    enum class Code { unavailable };

    explicit ModelGatewayError(Code code = Code::unavailable)
        : std::runtime_error("No usable model serves the rule")
        , code_(code)
    {
    }

    Code code() const { return code_; }

    friend bool operator==(const ModelGatewayError& a, const ModelGatewayError& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

} // namespace quorvel
