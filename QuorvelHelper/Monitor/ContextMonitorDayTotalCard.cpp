#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCard.hpp"

#include <algorithm>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"

namespace quorvel {

double ContextMonitorDayTotalCard::seconds(std::span<const DayTotal::Slice> slices, DayTotal::Kind kind)
{
    const auto found = std::ranges::find(slices, kind, &DayTotal::Slice::kind);
    return found == slices.end() ? 0 : found->seconds;
}

std::string ContextMonitorDayTotalCard::durationText(double seconds, AppLanguage::Resolved language)
{
    if (seconds > 0)
        return CalendarDates::durationText(seconds, language);
    return FlowBarTotals::durationText(0, language);
}

std::string ContextMonitorDayTotalCard::productiveTotalText(
    std::span<const DayTotal::Slice> slices, AppLanguage::Resolved language)
{
    return FlowBarTotals::durationText(
        seconds(slices, DayTotal::Kind::productive) + seconds(slices, DayTotal::Kind::overBudget), language);
}

std::string ContextMonitorDayTotalCard::percentText(double seconds, double dayLength)
{
    return std::to_string(DayTotal::percent(seconds, dayLength)) + "%";
}

double ContextMonitorDayTotalCard::dayLength(Date now, const AppCalendar& calendar)
{
    const Date start = calendar.startOfDay(now);
    return calendar.adding(AppCalendar::Component::day, 1, start).secondsSince(start);
}

} // namespace quorvel
