#pragma once

#include <atomic>
#include <memory>

#include "Foundation/Executor.hpp"
#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

class BootTimerControl;

// A timer scheduled on a Clock (see Clock::scheduleAt). It fires at most once. Keep the handle
// for as long as the timer should stay armed: destroying it, or cancel(), disarms it.
//
//     holdTimer_ = clock_->scheduleAfter(30, actor_.executor(), [this] { endHold(); });
//     ...
//     holdTimer_.cancel();   // from the same executor: endHold() will not run
//
// Cancelling from the timer's own executor is exact: the action never starts afterwards. From
// another thread, an action that has already started keeps running.
class BootTimer {
public:
    BootTimer() = default;
    explicit BootTimer(std::shared_ptr<BootTimerControl> control) : control_(std::move(control)) {}
    BootTimer(BootTimer&&) noexcept = default;
    BootTimer& operator=(BootTimer&& other) noexcept;
    BootTimer(const BootTimer&) = delete;
    BootTimer& operator=(const BootTimer&) = delete;
    ~BootTimer() { cancel(); }

    void cancel() noexcept;
    // True until the timer's action has started or the timer is cancelled.
    bool isPending() const noexcept;

private:
    std::shared_ptr<BootTimerControl> control_;
};

// The clock's side of a BootTimer, for Clock implementations. The clock keeps the action itself
// (so that a clock going away drops what its timers hold) and calls fire() once the deadline has
// passed; `release` is how the timer tells the clock to forget it when it is cancelled first.
class BootTimerControl : public std::enable_shared_from_this<BootTimerControl> {
public:
    explicit BootTimerControl(MoveOnlyFunction<void()> release) : release_(std::move(release)) {}

    // Posts `action` to `executor`; it runs there unless the timer is cancelled before.
    void fire(const Executor& executor, MoveOnlyFunction<void()> action);
    // Disarms the timer and calls `release`; false when it had already fired or been cancelled.
    bool cancel() noexcept;
    bool isPending() const noexcept { return state_.load() == State::pending; }

private:
    enum class State { pending, fired, cancelled };
    bool settle(State outcome) noexcept;

    std::atomic<State> state_{State::pending};
    MoveOnlyFunction<void()> release_;
};

} // namespace quorvel
