#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class Clock;

// Tells its owner when the calendar day may have changed: at the next local midnight (a
// boot-time timer, so a midnight passed asleep is told on wake), and whenever the clock or the
// time zone is set, after which it aims at the new midnight. Confined to its executor.
class DayRollover {
public:
    DayRollover(std::shared_ptr<Clock> clock, std::function<AppCalendar()> calendar,
        const std::shared_ptr<NotificationCenter>& center, Executor executor, std::function<void()> action);
    DayRollover(const DayRollover&) = delete;
    DayRollover& operator=(const DayRollover&) = delete;

private:
    void fire();
    void arm();

    std::shared_ptr<Clock> clock_;
    std::function<AppCalendar()> calendar_;
    Executor executor_;
    std::function<void()> action_;
    BootTimer timer_;
    std::vector<NotificationObserver> observers_;
};

} // namespace quorvel
