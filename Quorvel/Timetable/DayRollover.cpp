#include "Quorvel/Timetable/DayRollover.hpp"

#include <algorithm>

#include "Foundation/Clock.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"

namespace quorvel {

DayRollover::DayRollover(std::shared_ptr<Clock> clock, std::function<AppCalendar()> calendar,
    const std::shared_ptr<NotificationCenter>& center, Executor executor, std::function<void()> action)
    : clock_(std::move(clock))
    , calendar_(std::move(calendar))
    , executor_(std::move(executor))
    , action_(std::move(action))
{
    for (const char* name : { SystemTimeChanges::clockDidChangeNotification, SystemTimeChanges::timeZoneDidChangeNotification })
        observers_.push_back(center->addObserver(name, executor_, [this](const Notification&) { fire(); }));
    arm();
}

void DayRollover::fire()
{
    action_();
    arm();
}

void DayRollover::arm()
{
    const Date now = clock_->now();
    const Date midnight = calendar_().interval(AppCalendar::Component::day, now).end;
    const double wait = std::max(0.0, midnight.secondsSince(now)) + 0.001;
    timer_ = clock_->scheduleAfter(wait, executor_, [this] { fire(); });
}

} // namespace quorvel
