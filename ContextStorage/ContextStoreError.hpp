#pragma once

#include <stdexcept>

namespace quorvel {

// The one failure the store raises itself; statement failures stay SQLiteConnection::Failure.
class ContextStoreError : public std::runtime_error {
public:
    enum class Code {
        duplicateProjectName, // another project already has the name
    };

    explicit ContextStoreError(Code code);

    Code code() const { return code_; }

private:
    Code code_;
};

} // namespace quorvel
