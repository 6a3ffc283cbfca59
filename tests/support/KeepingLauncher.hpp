#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "Foundation/Runtime.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel::test {

// Starts real programs and keeps them, so that a test can count them and wait for their end
// (and with it for every watch on them) before it finishes.
class KeepingLauncher : public ProcessLauncher {
public:
    std::shared_ptr<LaunchedProcess> launch(const ProcessLaunch& launch) override
    {
        auto process = ProcessLauncher::shared()->launch(launch);
        const std::lock_guard lock(mutex_);
        started_.push_back(process);
        return process;
    }

    std::size_t count()
    {
        const std::lock_guard lock(mutex_);
        return started_.size();
    }

    // Waits for every program started so far to end.
    void waitForAll(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        std::vector<std::shared_ptr<LaunchedProcess>> started;
        {
            const std::lock_guard lock(mutex_);
            started = started_;
        }
        for (const auto& process : started)
            blockOn(Runtime::shared().executor(), process->exitStatus(), timeout);
    }

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LaunchedProcess>> started_;
};

} // namespace quorvel::test
