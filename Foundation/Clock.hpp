#pragma once

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/BootTimer.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// Time for everything that waits: the wall clock, and boot time (seconds since boot, counting
// time the machine spent suspended) for sleeps and timers. Services take a std::shared_ptr<Clock>
// so that tests hand in a VirtualClock; programs use Runtime::shared().clock(), a SystemClock.
//
//     // in a coroutine: wait 2 s of boot time, or end early with Cancelled
//     co_await clock_->sleep(2, token);
//
//     // a callback at a boot-time deadline, run on the actor's executor
//     BootTimer timer = clock_->scheduleAfter(600, actor_.executor(), [this] { rotateSegment(); });
//
// A sleep or timer whose deadline passes while the machine is suspended completes once on wake.
// Deadlines that follow the calendar (a time of day, a date) are not boot-time deadlines: they
// must be re-armed on wake and on clock and time-zone changes, which this type does not do.
// The clock must outlive the sleeps and timers on it.
class Clock {
public:
    virtual ~Clock() = default;

    // The wall clock.
    virtual Date now() const = 0;
    // Seconds since boot, including time suspended (CLOCK_BOOTTIME).
    virtual double bootTime() const = 0;

    // Runs `action` once on `executor` when boot time reaches `bootDeadline` (at once when it
    // already has; never for an infinite deadline). Throws std::invalid_argument for NaN.
    [[nodiscard]] virtual BootTimer scheduleAt(double bootDeadline, Executor executor, MoveOnlyFunction<void()> action) = 0;
    [[nodiscard]] BootTimer scheduleAfter(double seconds, Executor executor, MoveOnlyFunction<void()> action);

    // Suspends the calling coroutine for `seconds` of boot time (an infinite time waits for
    // cancellation), or until `token` is cancelled, which throws Cancelled. The coroutine
    // continues on its own executor.
    boost::asio::awaitable<void> sleep(double seconds, CancellationToken token = {});
    boost::asio::awaitable<void> sleepUntil(double bootDeadline, CancellationToken token = {});
};

} // namespace quorvel
