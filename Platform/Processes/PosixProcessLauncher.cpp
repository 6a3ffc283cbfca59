#include "Platform/Processes/PosixProcessLauncher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include <boost/asio/posix/stream_descriptor.hpp>

#include "Foundation/MoveOnlyFunction.hpp"
#include "Foundation/OneShot.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/FileDescriptor.hpp"

extern char** environ;

namespace quorvel {
namespace {

// The end of one program, shared by its handle and the watch on its pidfd.
class ExitState {
public:
    void finish(ProcessEnd end)
    {
        std::vector<MoveOnlyFunction<void(ProcessEnd)>> waiting;
        {
            std::lock_guard lock(mutex_);
            end_ = end;
            waiting.swap(waiters_);
        }
        ended_ = true;
        for (auto& action : waiting)
            action(end);
    }

    void whenEnded(MoveOnlyFunction<void(ProcessEnd)> action)
    {
        std::unique_lock lock(mutex_);
        if (end_) {
            const ProcessEnd end = *end_;
            lock.unlock();
            action(end);
            return;
        }
        waiters_.push_back(std::move(action));
    }

    bool hasEnded() const { return ended_; }

private:
    std::atomic<bool> ended_ { false };
    std::mutex mutex_;
    std::optional<ProcessEnd> end_;
    std::vector<MoveOnlyFunction<void(ProcessEnd)>> waiters_;
};

class PosixProcess : public LaunchedProcess {
public:
    explicit PosixProcess(pid_t pid)
        : pid_(pid)
        , state_(std::make_shared<ExitState>())
    {
        watch();
    }

    pid_t pid() const override { return pid_; }
    bool isRunning() const override { return !state_->hasEnded(); }
    void terminate() override
    {
        if (isRunning())
            ::kill(pid_, SIGTERM);
    }
    bool groupExists() const override { return ::kill(-pid_, 0) == 0 || errno != ESRCH; }
    void killGroup() override { ::kill(-pid_, SIGKILL); }

    boost::asio::awaitable<ProcessEnd> end() override
    {
        co_return co_await awaitOneShot<ProcessEnd>([&](OneShot<ProcessEnd> shot) {
            state_->whenEnded([shot](ProcessEnd end) { shot.resume(end); });
        });
    }
    void whenEnded(MoveOnlyFunction<void(ProcessEnd)> action) override { state_->whenEnded(std::move(action)); }

private:
    // Reaps the program once its pidfd says it has ended; without pidfds, a thread waits.
    void watch()
    {
        const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (descriptor < 0) {
            reapOnThread(pid_, state_);
            return;
        }
        awaitEnd(pid_, std::make_shared<boost::asio::posix::stream_descriptor>(Runtime::shared().executor(), descriptor),
            state_);
    }

    static void reapOnThread(pid_t pid, std::shared_ptr<ExitState> state)
    {
        std::thread([pid, state = std::move(state)] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            state->finish(ProcessEnd::fromWaitStatus(status));
        }).detach();
    }

    // The reactor can hand a wakeup meant for a just-closed descriptor to a new one with the same
    // number, so a wakeup counts only once the program has really ended; else the pidfd is waited
    // on again. Nothing here blocks an io thread.
    static void awaitEnd(
        pid_t pid, std::shared_ptr<boost::asio::posix::stream_descriptor> pidfd, std::shared_ptr<ExitState> state)
    {
        pidfd->async_wait(boost::asio::posix::stream_descriptor::wait_read,
            [pid, pidfd, state](const boost::system::error_code& error) mutable {
                int status = 0;
                pid_t reaped = 0;
                while ((reaped = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) { }
                if (reaped == 0 && !error) {
                    awaitEnd(pid, std::move(pidfd), std::move(state));
                    return;
                }
                boost::system::error_code ignored;
                pidfd->close(ignored);
                if (reaped == 0) {
                    // The reactor is going away while the program runs: a thread reaps it.
                    reapOnThread(pid, std::move(state));
                    return;
                }
                state->finish(ProcessEnd::fromWaitStatus(status));
            });
    }

    pid_t pid_;
    std::shared_ptr<ExitState> state_;
};

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    result.reserve(texts.size() + 1);
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

void check(int error, const char* what)
{
    if (error != 0)
        throw std::system_error(error, std::generic_category(), what);
}

} // namespace

std::shared_ptr<LaunchedProcess> PosixProcessLauncher::launch(const ProcessLaunch& launch)
{
    const FileDescriptor nullDevice(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!nullDevice)
        throw std::system_error(errno, std::generic_category(), "cannot open the null device");

    SpawnSettings settings;
    const auto standard = [&](int given, int target) {
        check(posix_spawn_file_actions_adddup2(&settings.actions, given >= 0 ? given : nullDevice.get(), target),
            "cannot prepare a standard stream");
    };
    standard(launch.standardInput, STDIN_FILENO);
    standard(launch.standardOutput, STDOUT_FILENO);
    standard(launch.standardError, STDERR_FILENO);
    if (launch.workingDirectory)
        check(posix_spawn_file_actions_addchdir_np(&settings.actions, launch.workingDirectory->c_str()),
            "cannot prepare the working directory");
    check(posix_spawn_file_actions_addclosefrom_np(&settings.actions, STDERR_FILENO + 1),
        "cannot prepare closing descriptors");

    // Its own process group, no blocked signals, every signal's default action.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    const short group = launch.newSession ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
    check(posix_spawnattr_setflags(&settings.attributes, group | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
        "cannot prepare the process attributes");
    check(posix_spawnattr_setpgroup(&settings.attributes, 0), "cannot prepare the process group");
    check(posix_spawnattr_setsigmask(&settings.attributes, &none), "cannot prepare the signal mask");
    check(posix_spawnattr_setsigdefault(&settings.attributes, &all), "cannot prepare the signal actions");

    std::vector<std::string> arguments { launch.executable.string() };
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    auto argv = pointers(arguments);
    std::vector<std::string> environment;
    if (launch.environment) {
        for (const auto& [name, value] : *launch.environment)
            environment.push_back(name + "=" + value);
    }
    auto envp = pointers(environment);

    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, launch.executable.c_str(), &settings.actions, &settings.attributes,
        argv.data(), launch.environment ? envp.data() : environ);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "cannot start " + launch.executable.string());
    return std::make_shared<PosixProcess>(pid);
}

std::shared_ptr<ProcessLauncher> ProcessLauncher::shared()
{
    static const std::shared_ptr<ProcessLauncher> launcher = std::make_shared<PosixProcessLauncher>();
    return launcher;
}

} // namespace quorvel
