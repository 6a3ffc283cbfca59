#pragma once

#include <optional>
#include <string>

namespace quorvel {

// How a program ended, as its parent's wait tells: with an exit code, or through a signal.
struct ProcessEnd {
    std::optional<int> exitCode;
    std::optional<int> signal; // the number of the signal that ended it

    // From a wait status (waitpid's).
    static ProcessEnd fromWaitStatus(int status);

    // The exit code, or 128 plus the number of the signal.
    int status() const;
    // "exit status 0", or "signal 9 (SIGKILL)".
    std::string description() const;

    friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};

} // namespace quorvel
