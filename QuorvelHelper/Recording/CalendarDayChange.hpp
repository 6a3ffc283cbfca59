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

// Tells its owner when the calendar day changes: at the next start of a day (a boot-time timer,
// so a midnight passed asleep is told on wake) and when the clock or the time zone is set into
// another day. After each of these, and after refresh(), the timer aims at the next start of day
// as the calendar sees it then. Confined to its executor; the notices come from the center.
class CalendarDayChange {
public:
    CalendarDayChange(std::shared_ptr<Clock> clock, std::function<AppCalendar()> calendar,
        const std::shared_ptr<NotificationCenter>& center, Executor executor, std::function<void()> changed);
    CalendarDayChange(const CalendarDayChange&) = delete;
    CalendarDayChange& operator=(const CalendarDayChange&) = delete;

    // Looks at the day now: tells a change since the last look and aims at the next start of day.
    void refresh();

private:
    std::shared_ptr<Clock> clock_;
    std::function<AppCalendar()> calendar_;
    Executor executor_;
    std::function<void()> changed_;
    DateComponents day_; // the calendar date seen last (its time of day is zero)
    BootTimer timer_;
    std::vector<NotificationObserver> observers_;
};

} // namespace quorvel
