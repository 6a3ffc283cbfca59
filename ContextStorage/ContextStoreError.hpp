#pragma once

#include <stdexcept>

namespace quorvel {

// The one failure the store raises itself; statement failures stay SQLiteConnection::Failure.
class ContextStoreError : public std::runtime_error {
public:
    enum class Code {
        duplicateProjectName, // another project already has the name
        // A value the operation needs is missing (an empty context name, an unknown project):
        // the coder's value-not-found error, code 4865, where callers report codes.
        valueNotFound,
    };

    explicit ContextStoreError(Code code);

    Code code() const { return code_; }
    // The number callers report for the case (valueNotFound: 4865; otherwise 0).
    int number() const;

private:
    Code code_;
};

} // namespace quorvel
