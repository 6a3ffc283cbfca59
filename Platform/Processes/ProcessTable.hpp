#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel {

// The running processes, read from /proc. Processes are told apart by executable path and user,
// never by name.
class ProcessTable {
public:
    struct Process {
        pid_t pid = 0;
        uid_t user = 0;
        std::filesystem::path executable;

        bool operator==(const Process&) const = default;
    };

    // The program file the process runs (/proc/<pid>/exe). A program file replaced or removed
    // since the process started still names its old path. None for a process that has ended, a
    // zombie, a kernel thread, or one this user may not inspect.
    static std::optional<std::filesystem::path> executable(pid_t pid);

    // The live processes of `user` whose executable can be read, in order of process id.
    static std::vector<Process> processes(uid_t user);
};

} // namespace quorvel
