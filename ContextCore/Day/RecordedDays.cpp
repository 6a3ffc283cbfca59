#include "ContextCore/Day/RecordedDays.hpp"

#include <cstdio>
#include <limits>

namespace quorvel::RecordedDays {

namespace {

using Component = AppCalendar::Component;

struct DayParts {
    std::int64_t year;
    std::int64_t month;
    std::int64_t day;
};

DayParts parts(std::int64_t day)
{
    const std::int64_t year = day / 10000;
    return { year, day / 100 - year * 100, day % 100 };
}

} // namespace

std::int64_t dayKey(Date date, const AppCalendar& calendar)
{
    const DateComponents components = calendar.components(date);
    return std::int64_t { components.year } * 10000 + components.month * 100 + components.day;
}

std::optional<Date> start(std::int64_t day, const AppCalendar& calendar)
{
    const DayParts dayParts = parts(day);
    // Far outside the calendar's years the parts cannot name a date that reads back the same.
    if (dayParts.year < -1'000'000 || dayParts.year > 1'000'000)
        return std::nullopt;
    DateComponents components;
    components.year = static_cast<int>(dayParts.year);
    components.month = static_cast<int>(dayParts.month);
    components.day = static_cast<int>(dayParts.day);
    const std::optional<Date> date = calendar.date(components);
    if (!date || dayKey(*date, calendar) != day)
        return std::nullopt;
    return calendar.startOfDay(*date);
}

std::optional<DateInterval> range(std::int64_t day, const AppCalendar& calendar)
{
    const std::optional<Date> first = start(day, calendar);
    if (!first)
        return std::nullopt;
    return DateInterval { *first, calendar.adding(Component::day, 1, *first) };
}

Date nextDayStart(Date after, const AppCalendar& calendar)
{
    return calendar.adding(Component::day, 1, calendar.startOfDay(after));
}

std::vector<std::int64_t> daysToCheck(Date now, std::optional<std::int64_t> lastDay, const AppCalendar& calendar)
{
    const std::int64_t today = dayKey(now, calendar);
    if (!lastDay)
        return { dayKey(calendar.adding(Component::day, -1, calendar.startOfDay(now)), calendar), today };
    if (*lastDay != today)
        return { *lastDay, today };
    return { today };
}

std::string text(std::int64_t day)
{
    const DayParts dayParts = parts(day);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(dayParts.year),
        static_cast<long long>(dayParts.month), static_cast<long long>(dayParts.day));
    return buffer;
}

} // namespace quorvel::RecordedDays
