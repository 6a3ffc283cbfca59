#pragma once

#include "ContextCore/Text/LocalizedStrings.hpp"

// Accessors of the capture policy's string-table keys whose texts take arguments, one per key.
namespace quorvel::localized {

inline LocalizedStringResource flowStatusOffUntil(std::string clock)
{
    return detail::withText("flowStatusOffUntil", std::move(clock));
}
inline LocalizedStringResource flowStatusOffUntilTomorrow(std::string clock)
{
    return detail::withText("flowStatusOffUntilTomorrow", std::move(clock));
}
inline LocalizedStringResource flowStatusOffUntilWeekday(std::string weekday, std::string clock)
{
    return detail::withTexts("flowStatusOffUntilWeekday", std::move(weekday), std::move(clock));
}
inline LocalizedStringResource flowStatusOnUntil(std::string clock)
{
    return detail::withText("flowStatusOnUntil", std::move(clock));
}
inline LocalizedStringResource flowStatusOnUntilTomorrow(std::string clock)
{
    return detail::withText("flowStatusOnUntilTomorrow", std::move(clock));
}
inline LocalizedStringResource flowStatusOnUntilWeekday(std::string weekday, std::string clock)
{
    return detail::withTexts("flowStatusOnUntilWeekday", std::move(weekday), std::move(clock));
}
inline LocalizedStringResource flowStatusBreakUntil(std::string clock)
{
    return detail::withText("flowStatusBreakUntil", std::move(clock));
}
inline LocalizedStringResource flowStatusBreakUntilTomorrow(std::string clock)
{
    return detail::withText("flowStatusBreakUntilTomorrow", std::move(clock));
}
inline LocalizedStringResource flowStatusBreakUntilWeekday(std::string weekday, std::string clock)
{
    return detail::withTexts("flowStatusBreakUntilWeekday", std::move(weekday), std::move(clock));
}
inline LocalizedStringResource recordingPauseOptionMinutes(std::int64_t minutes)
{
    return detail::withNumber("recordingPauseOptionMinutes", minutes);
}
inline LocalizedStringResource recordingPauseOptionHours(std::int64_t hours)
{
    return detail::withNumber("recordingPauseOptionHours", hours);
}
inline LocalizedStringResource recordingPauseOptionDays(std::int64_t days)
{
    return detail::withNumber("recordingPauseOptionDays", days);
}
inline LocalizedStringResource recordingPauseStatusUntil(std::string clock)
{
    return detail::withText("recordingPauseStatusUntil", std::move(clock));
}
inline LocalizedStringResource recordingPauseStatusUntilTomorrow(std::string clock)
{
    return detail::withText("recordingPauseStatusUntilTomorrow", std::move(clock));
}
inline LocalizedStringResource menuBarProductiveCount(std::int64_t count)
{
    return detail::withNumber("menuBarProductiveCount", count);
}
inline LocalizedStringResource menuBarProductiveToday(std::string duration)
{
    return detail::withText("menuBarProductiveToday", std::move(duration));
}
inline LocalizedStringResource menuBarProductiveRatio(std::string ratio)
{
    return detail::withText("menuBarProductiveRatio", std::move(ratio));
}

} // namespace quorvel::localized
