#include "CapturePolicy/WorkSchedule.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "Foundation/DateTextFormat.hpp"

namespace quorvel {
namespace {

using Component = AppCalendar::Component;

bool contains(std::int64_t start, std::int64_t end, int minute)
{
    return start <= minute && minute < end;
}

// Mathematical floor and ceiling of a division by a positive divisor.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}
std::int64_t ceilDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor + (value % divisor > 0 ? 1 : 0);
}

} // namespace

const WorkSchedule& WorkSchedule::standard()
{
    static const WorkSchedule schedule = [] {
        WorkSchedule made;
        for (std::size_t index = 0; index < made.days.size(); ++index)
            made.days[index] = Day { index != 0 && index != 6, 540, 1080, {} };
        return made;
    }();
    return schedule;
}

WorkSchedule::Day& WorkSchedule::operator[](int weekday)
{
    assert(weekday >= 1 && weekday <= 7);
    return days[static_cast<std::size_t>(weekday - 1)];
}

const WorkSchedule::Day& WorkSchedule::operator[](int weekday) const
{
    assert(weekday >= 1 && weekday <= 7);
    return days[static_cast<std::size_t>(weekday - 1)];
}

WorkSchedule::Slot WorkSchedule::slot(Date date, const AppCalendar& calendar) const
{
    const Day& day = (*this)[calendar.component(Component::weekday, date)];
    const DateComponents wallTime = calendar.components(date);
    const int minute = wallTime.hour * 60 + wallTime.minute;
    if (!day.isWorkday || !contains(day.start, day.end, minute))
        return Slot::outside;
    const bool inBreak = std::any_of(day.breaks.begin(), day.breaks.end(),
        [&](const Interval& pause) { return contains(pause.start, pause.end, minute); });
    return inBreak ? Slot::rest : Slot::work;
}

std::vector<WorkSchedule::Transition> WorkSchedule::transitions(Date now, const AppCalendar& calendar) const
{
    if (std::none_of(days.begin(), days.end(), [](const Day& day) { return day.isWorkday; }))
        return {};

    std::vector<Date> candidates;
    const auto addCandidate = [&](std::optional<Date> date) {
        if (date && *date > now)
            candidates.push_back(*date);
    };
    const Date firstDay = calendar.startOfDay(now);
    for (int offset = 0; offset <= 7; ++offset) {
        const Date day = calendar.adding(Component::day, offset, firstDay);
        const Day& scheduled = (*this)[calendar.component(Component::weekday, day)];
        if (!scheduled.isWorkday)
            continue;
        std::vector<int> boundaries { scheduled.start, scheduled.end };
        for (const Interval& pause : scheduled.breaks) {
            boundaries.push_back(pause.start);
            boundaries.push_back(pause.end);
        }
        for (const int boundary : boundaries) {
            // A boundary outside the day (negative, or 24:00 and later) has no place on it.
            for (const auto repeated :
                { AppCalendar::RepeatedTimePolicy::first, AppCalendar::RepeatedTimePolicy::last })
                addCandidate(calendar.dateBySettingTime(
                    boundary / 60, boundary % 60, 0, day, AppCalendar::MatchingPolicy::nextTime, repeated));
        }
    }
    // Clock changes inside the window: a slot may change there without any boundary.
    const Date windowEnd = calendar.adding(Component::day, 8, firstDay);
    for (auto change = calendar.nextDaylightSavingTimeTransition(now); change && *change < windowEnd;
         change = calendar.nextDaylightSavingTimeTransition(*change))
        candidates.push_back(*change);

    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    std::vector<Transition> found;
    for (const Date candidate : candidates) {
        const Slot before = slot(candidate.adding(-1), calendar);
        const Slot after = slot(candidate, calendar);
        if (before != after)
            found.push_back({ candidate, before, after });
    }
    return found;
}

std::optional<Date> WorkSchedule::nextEnd(Date now, const AppCalendar& calendar) const
{
    for (const Transition& transition : transitions(now, calendar))
        if (transition.to == Slot::outside)
            return transition.date;
    return std::nullopt;
}

std::optional<Date> WorkSchedule::nextStart(Date now, const AppCalendar& calendar) const
{
    for (const Transition& transition : transitions(now, calendar))
        if (transition.from == Slot::outside)
            return transition.date;
    return std::nullopt;
}

std::optional<Date> WorkSchedule::nextChange(Date now, const AppCalendar& calendar) const
{
    const auto all = transitions(now, calendar);
    if (all.empty())
        return std::nullopt;
    return all.front().date;
}

std::optional<int> WorkSchedule::step(int minute, bool up, int lower, int upper)
{
    const std::int64_t next = up ? floorDivide(minute, 30) * 30 + 30 : ceilDivide(minute, 30) * 30 - 30;
    if (next < lower || next > upper)
        return std::nullopt;
    return static_cast<int>(next);
}

std::optional<WorkSchedule::Interval> WorkSchedule::Day::suggestedBreak() const
{
    std::int64_t base = start;
    if (!breaks.empty())
        base = std::max_element(breaks.begin(), breaks.end(), [](const Interval& a, const Interval& b) {
            return a.end < b.end;
        })->end;
    else if (contains(start, end, 720))
        base = 720;
    const std::int64_t suggestedStart = std::max<std::int64_t>(base, start);
    const std::int64_t suggestedEnd = std::min<std::int64_t>(end, suggestedStart + 60);
    if (suggestedStart >= suggestedEnd)
        return std::nullopt;
    return Interval { static_cast<int>(suggestedStart), static_cast<int>(suggestedEnd) };
}

WorkSchedule::Day WorkSchedule::Day::clampedBreaks() const
{
    Day clamped = *this;
    clamped.breaks.clear();
    for (const Interval& pause : breaks) {
        const Interval cut { std::max(pause.start, start), std::min(pause.end, end) };
        if (cut.start < cut.end)
            clamped.breaks.push_back(cut);
    }
    return clamped;
}

WorkSchedule::RelativeDay WorkSchedule::relativeDay(Date date, Date now, const AppCalendar& calendar)
{
    if (calendar.isDateInSameDay(date, now))
        return { RelativeDay::Kind::today, calendar.component(Component::weekday, date) };
    const Date tomorrow = calendar.adding(Component::day, 1, calendar.startOfDay(now));
    if (calendar.isDateInSameDay(date, tomorrow))
        return { RelativeDay::Kind::tomorrow, calendar.component(Component::weekday, date) };
    return { RelativeDay::Kind::weekday, calendar.component(Component::weekday, date) };
}

std::string WorkSchedule::clockText(Date date, const AppCalendar& calendar, std::string_view timeLocale)
{
    return DateTextFormat::shortTime(calendar, timeLocale).text(date);
}

} // namespace quorvel
