#include "ContextCore/Day/DayText.hpp"

#include <cstdio>

namespace quorvel::DayText {

std::string dayKey(Date date, const AppCalendar& calendar)
{
    const DateComponents components = calendar.components(date);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", components.year, components.month, components.day);
    return buffer;
}

std::string clockText(Date date, const AppCalendar& calendar)
{
    const DateComponents components = calendar.components(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", components.hour, components.minute);
    return buffer;
}

} // namespace quorvel::DayText
