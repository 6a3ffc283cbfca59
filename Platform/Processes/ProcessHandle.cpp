#include "Platform/Processes/ProcessHandle.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>

#include "Platform/Processes/ProcessTable.hpp"

namespace quorvel {

std::optional<ProcessHandle> ProcessHandle::open(pid_t pid, const std::filesystem::path& executable)
{
    if (pid <= 0)
        return std::nullopt;
    FileDescriptor descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!descriptor)
        return std::nullopt;
    // The pidfd now pins this process: whatever /proc/<pid> says from here on is about it, until
    // it ends (which the pidfd then reports).
    ProcessHandle handle(pid, std::move(descriptor));
    if (ProcessTable::executable(pid) != executable || handle.hasExited())
        return std::nullopt;
    return handle;
}

bool ProcessHandle::signal(int number) const
{
    return ::syscall(SYS_pidfd_send_signal, descriptor_.get(), number, nullptr, 0) == 0;
}

bool ProcessHandle::terminate() const
{
    return signal(SIGTERM);
}

bool ProcessHandle::hasExited() const
{
    return waitForExit(0);
}

bool ProcessHandle::waitForExit(double seconds) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(seconds, 0.0)));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry { descriptor_.get(), POLLIN, 0 };
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace quorvel
