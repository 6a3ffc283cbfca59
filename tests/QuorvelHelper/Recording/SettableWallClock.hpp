#pragma once

#include <memory>

#include "Foundation/VirtualClock.hpp"

namespace quorvel::test {

// A virtual clock whose wall clock can be set, earlier or later, as the user or time sync sets
// it: boot time and the timers on it stay with the underlying clock. The test announces the
// change itself, as the system would. Used from the test's thread only.
class SettableWallClock final : public Clock {
public:
    explicit SettableWallClock(std::shared_ptr<VirtualClock> clock) : clock_(std::move(clock)) {}

    Date now() const override { return clock_->now().adding(offset_); }
    double bootTime() const override { return clock_->bootTime(); }
    [[nodiscard]] BootTimer scheduleAt(double bootDeadline, Executor executor, MoveOnlyFunction<void()> action) override
    {
        return clock_->scheduleAt(bootDeadline, std::move(executor), std::move(action));
    }

    void setNow(Date wall) { offset_ = wall.secondsSince(clock_->now()); }

private:
    std::shared_ptr<VirtualClock> clock_;
    double offset_ = 0;
};

} // namespace quorvel::test
