#pragma once

#include "Foundation/Clock.hpp"

namespace quorvel {

// The real clock. Sleeps and timers are CLOCK_BOOTTIME timerfds watched by an io_context, so time
// the machine spends suspended counts towards them and they fire once on wake.
//
//     auto clock = std::make_shared<SystemClock>(ioContext.get_executor());
//
// `ioExecutor` must belong to an io_context that some thread runs (Runtime::shared().executor());
// the timers' actions still run on the executors given to scheduleAt.
class SystemClock final : public Clock {
public:
    explicit SystemClock(Executor ioExecutor);

    Date now() const override;
    double bootTime() const override;
    [[nodiscard]] BootTimer scheduleAt(double bootDeadline, Executor executor, MoveOnlyFunction<void()> action) override;

private:
    Executor ioExecutor_;
};

} // namespace quorvel
