#include "Foundation/SystemClock.hpp"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <boost/asio/posix/stream_descriptor.hpp>

namespace quorvel {
namespace {

// Deadlines from here on (some 30,000 years of uptime) are treated as never.
constexpr double farFuture = 1e12;

[[noreturn]] void throwSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// One armed timerfd. It lives while its wait is pending; cancelling closes it, which ends the wait.
class TimerDescriptor {
public:
    explicit TimerDescriptor(const Executor& ioExecutor) : descriptor_(ioExecutor)
    {
        const int fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            throwSystemError("timerfd_create(CLOCK_BOOTTIME)");
        boost::system::error_code error;
        descriptor_.assign(fd, error);
        if (error) {
            ::close(fd);
            throw boost::system::system_error(error, "Watching a timerfd");
        }
    }

    void arm(double bootDeadline)
    {
        if (bootDeadline >= farFuture)
            return; // left disarmed, so never readable
        itimerspec spec{};
        if (bootDeadline > 0) {
            const double seconds = std::floor(bootDeadline);
            spec.it_value.tv_sec = static_cast<time_t>(seconds);
            spec.it_value.tv_nsec = std::min(static_cast<long>((bootDeadline - seconds) * 1e9), 999'999'999L);
        }
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1; // a zero value would disarm the timer; this one is long past
        if (::timerfd_settime(descriptor_.native_handle(), TFD_TIMER_ABSTIME, &spec, nullptr) != 0)
            throwSystemError("timerfd_settime");
    }

    // Starts a wait for readiness; nothing once the timer is closed, and its handler goes unrun.
    template <class Handler>
    void wait(Handler handler)
    {
        const std::lock_guard lock(mutex_);
        if (!closed_)
            descriptor_.async_wait(boost::asio::posix::stream_descriptor::wait_read, std::move(handler));
    }

    // Whether the timer has expired (reading its count, which disarms readiness).
    bool expired() noexcept
    {
        const std::lock_guard lock(mutex_);
        std::uint64_t expirations = 0;
        return !closed_ && ::read(descriptor_.native_handle(), &expirations, sizeof expirations) == sizeof expirations;
    }

    // From any thread: ends a pending wait with an error.
    void close() noexcept
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        boost::system::error_code ignored;
        descriptor_.close(ignored);
    }

private:
    // Waits start on io threads and closing comes from any thread: the descriptor is used under
    // the lock.
    std::mutex mutex_;
    bool closed_ = false;
    boost::asio::posix::stream_descriptor descriptor_;
};

// A timer waiting for its deadline. The io context runs on several threads and a timer may be
// cancelled from any of them, so the reactor can hand the readiness of a descriptor that was just
// closed to the next one made in its place: a wakeup counts only when this timer has expired.
struct PendingTimer {
    std::shared_ptr<TimerDescriptor> descriptor;
    std::shared_ptr<BootTimerControl> control;
    Executor executor;
    MoveOnlyFunction<void()> action;
};

void awaitExpiry(std::shared_ptr<PendingTimer> pending)
{
    TimerDescriptor& descriptor = *pending->descriptor;
    descriptor.wait([pending = std::move(pending)](const boost::system::error_code& error) mutable {
        if (error)
            return; // cancelled: the descriptor was closed
        if (!pending->descriptor->expired()) {
            awaitExpiry(std::move(pending));
            return;
        }
        pending->control->fire(pending->executor, std::move(pending->action));
    });
}

} // namespace

SystemClock::SystemClock(Executor ioExecutor) : ioExecutor_(std::move(ioExecutor)) {}

Date SystemClock::now() const { return Date::now(); }

double SystemClock::bootTime() const
{
    timespec value{};
    if (::clock_gettime(CLOCK_BOOTTIME, &value) != 0)
        throwSystemError("clock_gettime(CLOCK_BOOTTIME)");
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) / 1e9;
}

BootTimer SystemClock::scheduleAt(double bootDeadline, Executor executor, MoveOnlyFunction<void()> action)
{
    if (std::isnan(bootDeadline))
        throw std::invalid_argument("A timer deadline must be a number");
    auto descriptor = std::make_shared<TimerDescriptor>(ioExecutor_);
    descriptor->arm(bootDeadline);
    auto control = std::make_shared<BootTimerControl>([weak = std::weak_ptr(descriptor)] {
        if (auto descriptor = weak.lock())
            descriptor->close();
    });
    awaitExpiry(std::make_shared<PendingTimer>(PendingTimer { descriptor, control, std::move(executor), std::move(action) }));
    return BootTimer(control);
}

} // namespace quorvel
