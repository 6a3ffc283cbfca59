#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "Platform/FileDescriptor.hpp"

namespace quorvel {

// A process held through a pidfd: signals sent through it reach the process it was opened for,
// never one that was given the same id after that process ended. It is opened only for a process
// that runs the expected program, checked after the pidfd is open, so a process id that was
// reused between listing and opening is caught as well.
//
//     if (auto helper = ProcessHandle::open(pid, helperProgram)) {
//         helper->terminate();
//         helper->waitForExit(10);
//     }
class ProcessHandle {
public:
    // None when the process has ended, runs another program (by /proc/<pid>/exe), or cannot be
    // opened.
    static std::optional<ProcessHandle> open(pid_t pid, const std::filesystem::path& executable);

    pid_t pid() const { return pid_; }
    // The pidfd: readable once the process has ended. It stays owned by the handle.
    int descriptor() const { return descriptor_.get(); }

    // Sends the signal (pidfd_send_signal); false when the process has ended.
    bool signal(int number) const;
    // SIGTERM.
    bool terminate() const;
    // Whether the process has ended (for a child: exited, reaped or not).
    bool hasExited() const;
    // Waits at most `seconds` for the end; whether it ended.
    bool waitForExit(double seconds) const;

private:
    ProcessHandle(pid_t pid, FileDescriptor descriptor)
        : pid_(pid)
        , descriptor_(std::move(descriptor))
    {
    }

    pid_t pid_;
    FileDescriptor descriptor_;
};

} // namespace quorvel
