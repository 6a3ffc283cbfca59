#include "ContextCore/RecordedDays.hpp"

#include <cstdio>

namespace quorvel::RecordedDays {

namespace {

struct DayParts {
    std::int64_t year;
    std::int64_t month;
    std::int64_t day;
};

DayParts parts(std::int64_t day) { return {day / 10000, day / 100 - (day / 10000) * 100, day % 100}; }

} // namespace

std::int64_t dayKey(Date date, const AppCalendar& calendar)
{
    const auto components = calendar.components(date);
    return std::int64_t {components.year} * 10000 + components.month * 100 + components.day;
}

std::optional<Date> start(std::int64_t day, const AppCalendar& calendar)
{
    const auto [year, month, dayOfMonth] = parts(day);
    constexpr std::int64_t limit = 1'000'000;
    if (year < -limit || year > limit || month < -limit || month > limit)
        return std::nullopt;
    DateComponents components;
    components.year = static_cast<int>(year);
    components.month = static_cast<int>(month);
    components.day = static_cast<int>(dayOfMonth);
    const auto date = calendar.date(components);
    // Out-of-range parts roll over into another day, which is no answer.
    if (!date || dayKey(*date, calendar) != day)
        return std::nullopt;
    return calendar.startOfDay(*date);
}

std::optional<TimeSpan> range(std::int64_t day, const AppCalendar& calendar)
{
    const auto first = start(day, calendar);
    if (!first)
        return std::nullopt;
    return TimeSpan {*first, calendar.adding(AppCalendar::Component::day, 1, *first)};
}

Date nextDayStart(Date date, const AppCalendar& calendar)
{
    return calendar.adding(AppCalendar::Component::day, 1, calendar.startOfDay(date));
}

std::vector<std::int64_t> daysToCheck(Date now, std::optional<std::int64_t> lastDay, const AppCalendar& calendar)
{
    const auto today = dayKey(now, calendar);
    if (!lastDay) {
        const auto yesterday = calendar.adding(AppCalendar::Component::day, -1, calendar.startOfDay(now));
        return {dayKey(yesterday, calendar), today};
    }
    if (*lastDay != today)
        return {*lastDay, today};
    return {today};
}

std::string text(std::int64_t day)
{
    const auto [year, month, dayOfMonth] = parts(day);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(year),
        static_cast<long long>(month), static_cast<long long>(dayOfMonth));
    return buffer;
}

} // namespace quorvel::RecordedDays
