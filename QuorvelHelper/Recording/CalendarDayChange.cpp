#include "QuorvelHelper/Recording/CalendarDayChange.hpp"

#include <algorithm>

#include "Foundation/Clock.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"

namespace quorvel {

namespace {

DateComponents calendarDate(const AppCalendar& calendar, Date date)
{
    DateComponents components = calendar.components(date);
    components.hour = components.minute = components.second = 0;
    return components;
}

} // namespace

CalendarDayChange::CalendarDayChange(std::shared_ptr<Clock> clock, std::function<AppCalendar()> calendar,
    const std::shared_ptr<NotificationCenter>& center, Executor executor, std::function<void()> changed)
    : clock_(std::move(clock))
    , calendar_(std::move(calendar))
    , executor_(std::move(executor))
    , changed_(std::move(changed))
    , day_(calendarDate(calendar_(), clock_->now()))
{
    for (const char* name : { SystemTimeChanges::clockDidChangeNotification, SystemTimeChanges::timeZoneDidChangeNotification })
        observers_.push_back(center->addObserver(name, executor_, [this](const Notification&) { refresh(); }));
    refresh();
}

void CalendarDayChange::refresh()
{
    const Date now = clock_->now();
    const AppCalendar calendar = calendar_();
    const Date nextDay = calendar.interval(AppCalendar::Component::day, now).end;
    timer_ = clock_->scheduleAfter(std::max(0.0, nextDay.secondsSince(now)), executor_, [this] { refresh(); });
    const DateComponents today = calendarDate(calendar, now);
    if (today == day_)
        return;
    day_ = today;
    changed_();
}

} // namespace quorvel
