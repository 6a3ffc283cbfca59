#include "QuorvelMCP/ResultText.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvel::ResultText {

std::string encoded(const Json& record)
{
    return canonicalJson(record);
}

std::string dateTime(Date date, const AppCalendar& calendar)
{
    const Date second(std::floor(date.secondsSince1970()));
    const DateComponents fields = calendar.components(second);
    const int offset = calendar.secondsFromGMT(second);
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.year, fields.month,
        fields.day, fields.hour, fields.minute, fields.second);
    if (offset == 0) {
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "Z");
    } else {
        const int minutes = std::abs(offset) / 60;
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%c%02d:%02d",
            offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

std::int64_t minutes(double seconds)
{
    return std::llround(seconds / 60);
}

AppCalendar checkCalendar()
{
    return AppCalendar::current("en_US");
}

} // namespace quorvel::ResultText
