#pragma once

#include <memory>
#include <system_error>

#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel::test {

// Starts real programs whose end cannot be waited for: every wait fails, as when the process
// table or the runtime refuses it. Records the last program started.
class UnwaitableLauncher : public ProcessLauncher {
public:
    std::shared_ptr<LaunchedProcess> launch(const ProcessLaunch& launch) override
    {
        started = ProcessLauncher::shared()->launch(launch);
        return std::make_shared<Process>(started);
    }

    std::shared_ptr<LaunchedProcess> started;

private:
    class Process : public LaunchedProcess {
    public:
        explicit Process(std::shared_ptr<LaunchedProcess> real)
            : real_(std::move(real))
        {
        }
        pid_t pid() const override { return real_->pid(); }
        bool isRunning() const override { return real_->isRunning(); }
        void terminate() override { real_->terminate(); }
        bool groupExists() const override { return real_->groupExists(); }
        void killGroup() override { real_->killGroup(); }
        boost::asio::awaitable<ProcessEnd> end() override
        {
            throw std::system_error(std::make_error_code(std::errc::no_child_process), "cannot wait for the program");
            co_return ProcessEnd {};
        }
        void whenEnded(MoveOnlyFunction<void(ProcessEnd)>) override {} // never told

    private:
        std::shared_ptr<LaunchedProcess> real_;
    };
};

} // namespace quorvel::test
