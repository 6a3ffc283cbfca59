#pragma once

#include <cstddef>
#include <memory>

#include "Foundation/Clock.hpp"

namespace quorvel {

// A clock for tests: time stands still until the test moves it, so nothing depends on how fast
// the machine runs.
//
//     auto clock = std::make_shared<VirtualClock>();
//     auto task = Task<void>::spawn(context.get_executor(), [&](CancellationToken token) {
//         return poller.run(clock, token);          // sleeps on the clock
//     });
//     context.poll();                              // the task reaches its sleep
//     clock->advance(60);                          // its sleep ends; its continuation is posted
//     context.poll();                              // ... and runs
//
// Moving time fires every due sleep and timer once, in deadline order (equal deadlines in the
// order they were scheduled), by posting their continuations to their executors: run those
// executors afterwards. All members are thread-safe.
class VirtualClock final : public Clock {
public:
    // Starts at a fixed wall time (2023-11-14 22:13:20 UTC) and boot time, unless given others.
    explicit VirtualClock(Date wallStart = Date(1'700'000'000), double bootStart = 1000);
    // Pending sleeps are dropped: their coroutines end with OneShotDropped.
    ~VirtualClock() override;

    Date now() const override;
    double bootTime() const override;
    [[nodiscard]] BootTimer scheduleAt(double bootDeadline, Executor executor, MoveOnlyFunction<void()> action) override;

    // Time passes while the machine is awake: wall and boot time move by `seconds` (>= 0).
    void advance(double seconds);
    // The machine is suspended for `seconds` and wakes. Boot time counts the time asleep, so this
    // moves wall and boot time together exactly like advance(): every timer that fell due during
    // the suspension fires once, on wake, however many periods a repeating sleep loop missed.
    void simulateSuspend(double seconds);

    // Sleeps and timers scheduled and not yet due.
    std::size_t pendingTimerCount() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace quorvel
