#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A settings domain that cannot be named or written, or a value that a settings file cannot hold.
class SettingsError : public std::runtime_error {
public:
    enum class Code {
        invalidDomainName, // empty, too long, starting with ".", or holding "/" or control characters
        invalidValue,      // a non-finite number, text that is not UTF-8, or a dictionary shaped like a tag
        writeFailed,       // the folder, the lock or the file could not be created, locked or replaced
    };

    SettingsError(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}

    Code code() const noexcept { return code_; }

private:
    Code code_;
};

} // namespace quorvel
