#include "Platform/Processes/ReaderProcess.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>

#include "Foundation/DurationText.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// After a process could not be started or got not ready, or after two requests in a row failed,
// none is started sooner than this.
constexpr std::chrono::seconds restartPause { 10 };
// How long a process whose socket closed is given to be seen ended, so its end can be told; it
// has ended by then but on a busy machine.
constexpr std::chrono::seconds endLimit { 5 };
// A process that rests gets no request this close to its rest, which it might not see before it
// ends.
constexpr std::chrono::seconds restMargin { 5 };

const Log& readerLog()
{
    static const Log instance("capture");
    return instance;
}

} // namespace

// The end of a reader's process as the launcher learns it. While the process runs as the reader's,
// its end is logged when it comes; an end while it starts, or one the owner brings about, is said
// where that happens.
class ReaderEnd {
public:
    ReaderEnd(std::string name, pid_t pid)
        : name_(std::move(name))
        , pid_(pid)
    {
    }

    void ended(ProcessEnd end)
    {
        std::lock_guard lock(mutex_);
        end_ = end;
        if (logsEnd_)
            readerLog().write(end.status() == 0 ? Log::Level::info : Log::Level::notice,
                "The " + name_ + " (pid " + std::to_string(pid_) + ") ended with " + end.description());
        changed_.notify_all();
    }

    void setLogsEnd(bool logs)
    {
        std::lock_guard lock(mutex_);
        logsEnd_ = logs;
    }

    // Its end once it is known, waiting for it up to `limit` (none: not at all); none when it is
    // not known by then.
    std::optional<ProcessEnd> wait(SteadyClock::duration limit)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return end_.has_value(); });
        return end_;
    }

private:
    const std::string name_;
    const pid_t pid_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<ProcessEnd> end_;
    bool logsEnd_ = false;
};

struct ReaderProcess::Running {
    std::shared_ptr<LaunchedProcess> process;
    std::shared_ptr<ReaderEnd> end;
    LineSocket channel;
};

ReaderProcess::ReaderProcess(Program program)
    : program_(std::move(program))
{
}

ReaderProcess::~ReaderProcess()
{
    end();
}

pid_t ReaderProcess::pid() const
{
    return running_ ? running_->process->pid() : 0;
}

std::optional<std::string> ReaderProcess::start()
{
    if (running_) {
        const bool rests = program_.rest && SteadyClock::now() - lastAnswer_ >= *program_.rest - restMargin;
        if (!rests && !running_->end->wait({}))
            return std::nullopt;
        // Ended by itself, or about to: at rest, or with an end that was said as it came.
        replacing_ = !rests;
        end();
    }
    if (nextStart_ && SteadyClock::now() < *nextStart_)
        return lastStartFailure_.empty() ? "is not started yet, as two in a row failed" : lastStartFailure_;
    nextStart_ = SteadyClock::now() + restartPause;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return startFailed(std::string("could not be started: no socket (") + std::strerror(errno) + ")");
    FileDescriptor own(ends[0]);
    FileDescriptor theirs(ends[1]);
    std::shared_ptr<LaunchedProcess> process;
    try {
        process = ProcessLauncher::shared()->launch(
            { program_.executable, program_.arguments, std::nullopt, std::nullopt, theirs.get(), -1, STDERR_FILENO });
    } catch (const std::system_error& error) {
        return startFailed(std::string("could not be started: ") + error.what());
    }
    theirs.reset(); // the process's end closes the socket

    auto end = std::make_shared<ReaderEnd>(program_.name, process->pid());
    process->whenEnded([end](ProcessEnd ended) { end->ended(ended); });
    auto running = std::make_unique<Running>(Running { std::move(process), std::move(end), LineSocket(std::move(own)) });
    const auto ready = running->channel.receive(SteadyClock::now() + program_.startLimit);
    if (!ready || !program_.isReady(*ready)) {
        running->process->killGroup();
        if (ready)
            return startFailed(program_.notReady);
        if (running->channel.ended()) {
            const auto ended = running->end->wait(endLimit);
            return startFailed("ended before it was ready, with " + (ended ? ended->description() : "no end told"));
        }
        return startFailed("did not get ready within " + std::to_string(program_.startLimit.count()) + " s");
    }
    running->end->setLogsEnd(true);
    const std::string pid = std::to_string(running->process->pid());
    if (std::exchange(replacing_, false))
        readerLog().notice("The " + program_.name + " is started again (pid " + pid + ")");
    else
        readerLog().info("The " + program_.name + " runs (pid " + pid + ")");
    running_ = std::move(running);
    lastAnswer_ = SteadyClock::now();
    nextStart_.reset();
    lastStartFailure_.clear();
    return std::nullopt;
}

ReaderProcess::Reply ReaderProcess::exchange(
    std::string_view request, std::span<const std::uint8_t> bytes, std::chrono::milliseconds limit)
{
    const auto deadline = SteadyClock::now() + limit;
    if (running_->channel.send(request, bytes, deadline)) {
        if (auto reply = running_->channel.receive(deadline)) {
            failuresInARow_ = 0;
            lastAnswer_ = SteadyClock::now();
            return { std::move(reply), {} };
        }
    }
    if (!running_->channel.ended()) {
        return { std::nullopt,
            fail("did not answer within "
                + durationText(std::chrono::duration_cast<std::chrono::duration<double>>(limit).count())) };
    }
    const pid_t pid = running_->process->pid();
    std::string failure;
    if (const auto ended = running_->end->wait(endLimit)) {
        failure = "ended with " + ended->description(); // logged as it ended
    } else {
        failure = "closed its socket";
        readerLog().error("The " + program_.name + " (pid " + std::to_string(pid) + ") " + failure + "; it is ended");
    }
    failed();
    return { std::nullopt, failure };
}

std::string ReaderProcess::fail(std::string why)
{
    if (running_)
        readerLog().error(
            "The " + program_.name + " (pid " + std::to_string(running_->process->pid()) + ") " + why + "; it is ended");
    failed();
    return why;
}

void ReaderProcess::stop()
{
    end();
}

void ReaderProcess::failed()
{
    // Two in a row: the next one waits.
    if (++failuresInARow_ >= 2)
        nextStart_ = SteadyClock::now() + restartPause;
    replacing_ = true;
    end();
}

void ReaderProcess::end()
{
    if (!running_)
        return;
    running_->end->setLogsEnd(false);
    running_->process->killGroup();
    running_.reset();
}

// Said once for each run of starts that fail.
std::string ReaderProcess::startFailed(std::string why)
{
    if (lastStartFailure_.empty())
        readerLog().error("The " + program_.name + " " + why + "; it is tried again in "
            + std::to_string(restartPause.count()) + " s at the earliest");
    lastStartFailure_ = why;
    return why;
}

} // namespace quorvel
