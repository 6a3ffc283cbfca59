#include "ContextCore/Day/CalendarDates.hpp"

#include <cstdio>

#include "ContextCore/Day/CalendarDateStrings.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"
#include "Foundation/CalendarSymbols.hpp"

namespace quorvel::CalendarDates {
namespace {

using Component = AppCalendar::Component;

constexpr int daysInGrid = 42;
constexpr int daysInWeek = 7;

std::string number(int value)
{
    return std::to_string(value);
}

// The name at a 1-based calendar number, empty where the locale has none.
std::string symbol(const std::vector<std::string>& names, int number)
{
    const auto index = static_cast<std::size_t>(number - 1);
    return number >= 1 && index < names.size() ? names[index] : std::string();
}

std::string timeText(const DateComponents& components)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", components.hour, components.minute);
    return buffer;
}

} // namespace

Date monthStart(Date date, const AppCalendar& calendar)
{
    return calendar.interval(Component::month, date).start;
}

std::vector<Date> monthGridDays(Date date, const AppCalendar& calendar)
{
    const Date first = monthStart(date, calendar);
    const int offset
        = (calendar.component(Component::weekday, first) - AppCalendar::firstWeekday + daysInWeek) % daysInWeek;
    const Date gridStart = calendar.adding(Component::day, -offset, first);
    std::vector<Date> days;
    days.reserve(daysInGrid);
    for (int day = 0; day < daysInGrid; ++day)
        days.push_back(calendar.adding(Component::day, day, gridStart));
    return days;
}

std::string monthTitle(Date date, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const DateComponents components = calendar.components(date);
    return localizedString(
        localized::monthCalendarTitle(number(components.year),
            symbol(CalendarSymbols::standaloneMonthNames(calendar.localeIdentifier()), components.month)),
        language);
}

std::string monthDayText(Date date, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const DateComponents components = calendar.components(date);
    return localizedString(localized::dateMonthDay(number(components.month), number(components.day)), language);
}

std::string yearMonthDayText(Date date, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const DateComponents components = calendar.components(date);
    return localizedString(
        localized::dateYearMonthDay(number(components.year),
            symbol(CalendarSymbols::monthNames(calendar.localeIdentifier()), components.month), number(components.day)),
        language);
}

std::string weekdayText(Date date, const AppCalendar& calendar)
{
    return symbol(
        CalendarSymbols::weekdayNames(calendar.localeIdentifier()), calendar.component(Component::weekday, date));
}

std::string clockText(Date date, bool includesDate, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const DateComponents components = calendar.components(date);
    if (!includesDate)
        return timeText(components);
    return localizedString(
        localized::dateMonthDayTime(number(components.month), number(components.day), timeText(components)), language);
}

std::string startedAtText(Date date, Date now, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const bool today = calendar.isDateInSameDay(date, now);
    return localizedString(localized::contextStartedAt(clockText(date, !today, calendar, language)), language);
}

std::string durationText(double seconds, AppLanguage::Resolved language)
{
    if (!(seconds >= 60))
        return localizedString("durationUnderOneMinute", language);
    return FlowBarTotals::durationText(seconds, language);
}

std::string activityTimeText(Date date, Date reference, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    if (calendar.isDateInSameDay(date, reference))
        return localizedString(localized::activityToday(clockText(date, false, calendar, language)), language);
    if (calendar.isDateInSameDay(date, calendar.adding(Component::day, -1, reference)))
        return localizedString(localized::activityYesterday(clockText(date, false, calendar, language)), language);
    return monthDayText(date, calendar, language);
}

} // namespace quorvel::CalendarDates
