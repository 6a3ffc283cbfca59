#pragma once

#include "ContextCore/Text/LocalizedStrings.hpp"

// Accessors of the calendar date texts' string-table keys whose texts take arguments, one per key.
namespace quorvel::localized {

inline LocalizedStringResource activityToday(std::string clock)
{
    return detail::withText("activityToday", std::move(clock));
}
inline LocalizedStringResource activityYesterday(std::string clock)
{
    return detail::withText("activityYesterday", std::move(clock));
}
inline LocalizedStringResource contextStartedAt(std::string start)
{
    return detail::withText("contextStartedAt", std::move(start));
}
inline LocalizedStringResource dateMonthDay(std::string month, std::string day)
{
    return detail::withTexts("dateMonthDay", std::move(month), std::move(day));
}
inline LocalizedStringResource dateMonthDayTime(std::string month, std::string day, std::string time)
{
    return { "dateMonthDayTime", { std::move(month), std::move(day), std::move(time) } };
}
inline LocalizedStringResource dateYearMonthDay(std::string year, std::string monthName, std::string day)
{
    return { "dateYearMonthDay", { std::move(year), std::move(monthName), std::move(day) } };
}
inline LocalizedStringResource monthCalendarTitle(std::string year, std::string monthName)
{
    return detail::withTexts("monthCalendarTitle", std::move(year), std::move(monthName));
}

} // namespace quorvel::localized
