#include "Platform/ErrorReports/HangWatchdog.hpp"

#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>

#include <boost/asio/post.hpp>

namespace quorvel {
namespace {

// The signal that makes the watched thread take its own frames; a real-time signal nothing else
// in the programs uses.
int sampleSignal() { return SIGRTMIN + 5; }
constexpr int maximumFrames = 128;

// One sample at a time (taken under sampleMutex).
std::mutex sampleMutex;
void* sampledFrames[maximumFrames];
volatile sig_atomic_t sampledCount = 0;
sem_t sampleTaken;

void sampleHandler(int)
{
    const int saved = errno;
    sampledCount = ::backtrace(sampledFrames, maximumFrames);
    ::sem_post(&sampleTaken);
    errno = saved;
}

void installSampleHandler()
{
    static const bool installed = [] {
        ::sem_init(&sampleTaken, 0, 0);
        ::backtrace(sampledFrames, 1); // loads the unwinder outside the handler
        struct sigaction action {};
        action.sa_handler = sampleHandler;
        action.sa_flags = SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(sampleSignal(), &action, nullptr);
        return true;
    }();
    (void)installed;
}

// The thread's frames, innermost first; empty when it did not answer within a second.
std::vector<std::uintptr_t> sample(pthread_t thread)
{
    std::lock_guard lock(sampleMutex);
    while (::sem_trywait(&sampleTaken) == 0) {
    }
    if (::pthread_kill(thread, sampleSignal()) != 0)
        return {};
    timespec deadline {};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 1;
    while (::sem_timedwait(&sampleTaken, &deadline) != 0) {
        if (errno != EINTR)
            return {};
    }
    std::vector<std::uintptr_t> frames;
    for (int index = 0; index < sampledCount; ++index)
        frames.push_back(reinterpret_cast<std::uintptr_t>(sampledFrames[index]));
    return frames;
}

} // namespace

struct HangWatchdog::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::uint64_t asked = 0;
    std::uint64_t answered = 0;
    std::optional<pthread_t> watchedThread;
};

HangWatchdog::HangWatchdog(Executor watched, std::chrono::milliseconds timeout, Report report)
    : watched_(std::move(watched))
    , timeout_(timeout)
    , report_(std::move(report))
    , state_(std::make_shared<State>())
{
    installSampleHandler();
    // The first question goes before anything the caller sends the executor next.
    {
        std::lock_guard lock(state_->mutex);
        ask();
    }
    thread_ = std::thread([this] { run(); });
}

HangWatchdog::~HangWatchdog()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    thread_.join();
}

void HangWatchdog::ask()
{
    const std::uint64_t question = ++state_->asked;
    boost::asio::post(watched_, [state = state_, question] {
        {
            std::lock_guard lock(state->mutex);
            state->answered = question;
            state->watchedThread = ::pthread_self();
        }
        state->changed.notify_all();
    });
}

void HangWatchdog::run()
{
    std::unique_lock lock(state_->mutex);
    const auto hasAnswered = [&] { return state_->stopping || state_->answered == state_->asked; };
    while (!state_->stopping) {
        if (!state_->changed.wait_for(lock, timeout_, hasAnswered)) {
            // A hang: reported once, and the next question waits for this answer.
            if (const auto thread = state_->watchedThread) {
                lock.unlock();
                auto frames = sample(*thread);
                report_(std::move(frames));
                lock.lock();
            }
            state_->changed.wait(lock, hasAnswered);
        }
        // Asks again after a fifth of the timeout, so that a hang is seen at most that much late.
        if (!state_->changed.wait_for(lock, timeout_ / 5, [&] { return state_->stopping; }))
            ask();
    }
}

} // namespace quorvel
