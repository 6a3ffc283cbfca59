#include "ModelCore/CommandRunner.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "Foundation/Clock.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/OutputLimit.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel {
namespace {

constexpr int groupChecks = 20;
constexpr double groupCheckInterval = 0.1;

boost::asio::awaitable<void> stopGroup(
    std::shared_ptr<LaunchedProcess> process, std::shared_ptr<Clock> clock, CancellationToken)
{
    for (int check = 1; check <= groupChecks; ++check) {
        try {
            co_await clock->sleep(groupCheckInterval);
        } catch (const std::exception&) {
            // an interrupted sleep counts as done
        }
        if (!process->groupExists())
            co_return;
    }
    process->killGroup();
}

// A new output file, 0600, whose name is gone at once: only the descriptor keeps it.
FileDescriptor unnamedOutputFile()
{
    std::string path = (privateTemporaryFolder() / "quorvel-command-XXXXXX").string();
    FileDescriptor file(::mkostemp(path.data(), O_CLOEXEC));
    if (!file)
        throw std::system_error(errno, std::generic_category(), "cannot create the command's output file");
    ::unlink(path.c_str());
    return file;
}

} // namespace

std::optional<Task<void>> terminateProcessGroup(std::shared_ptr<LaunchedProcess> process, std::shared_ptr<Clock> clock)
{
    if (!process->isRunning())
        return std::nullopt;
    process->terminate();
    return Task<void>::spawn(Runtime::shared().executor(),
        [process = std::move(process), clock = std::move(clock)](
            CancellationToken token) { return stopGroup(process, clock, token); });
}

CommandRunner::CommandRunner(std::shared_ptr<ProcessLauncher> launcher, std::shared_ptr<Clock> clock)
    : launcher_(std::move(launcher))
    , clock_(std::move(clock))
{
}

const CommandRunner& CommandRunner::shared()
{
    static const CommandRunner runner(ProcessLauncher::shared(), Runtime::shared().clock());
    return runner;
}

boost::asio::awaitable<CommandRunner::Result> CommandRunner::run(std::filesystem::path executable,
    std::vector<std::string> arguments, std::optional<std::map<std::string, std::string>> environment,
    double timeout) const
{
    const FileDescriptor output = unnamedOutputFile();
    const ProcessLaunch launch { .executable = std::move(executable),
        .arguments = std::move(arguments),
        .environment = std::move(environment),
        .standardOutput = output.get() };

    // The timer starts before the launch; whichever of the two comes second stops the process.
    struct Watch {
        std::mutex mutex;
        bool timedOut = false;
        std::shared_ptr<LaunchedProcess> process;
    };
    auto watch = std::make_shared<Watch>();
    auto timer = Task<void>::spawn(Runtime::shared().executor(),
        [clock = clock_, timeout, watch](CancellationToken token) -> boost::asio::awaitable<void> {
            try {
                co_await clock->sleep(timeout, token);
            } catch (const Cancelled&) {
                co_return;
            }
            std::shared_ptr<LaunchedProcess> process;
            {
                std::lock_guard lock(watch->mutex);
                process = watch->process;
                if (process && !process->isRunning())
                    co_return; // it ended in time
                watch->timedOut = true;
            }
            if (process)
                terminateProcessGroup(process, clock);
        });

    std::shared_ptr<LaunchedProcess> process;
    try {
        process = launcher_->launch(launch);
    } catch (...) {
        timer.cancel();
        throw;
    }
    bool alreadyTimedOut = false;
    {
        std::lock_guard lock(watch->mutex);
        watch->process = process;
        alreadyTimedOut = watch->timedOut;
    }
    if (alreadyTimedOut)
        terminateProcessGroup(process, clock_);
    std::optional<Task<void>> outputWatch;
    std::optional<int> status;
    std::exception_ptr failure;
    try {
        outputWatch = OutputLimit::watch(
            output.get(), Runtime::shared().executor(), clock_, [process] { process->killGroup(); });
        status = co_await process->exitStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    timer.cancel();
    if (outputWatch)
        outputWatch->cancel();
    if (failure) {
        // Nothing waits for the program any more: it must not run on unwatched.
        terminateProcessGroup(process, clock_);
        std::rethrow_exception(failure);
    }
    bool timedOut = false;
    {
        std::lock_guard lock(watch->mutex);
        timedOut = watch->timedOut;
    }
    if (timedOut)
        throw TimedOut();
    co_return Result { *status, OutputLimit::read(output.get()) };
}

} // namespace quorvel
