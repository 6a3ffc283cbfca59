#include "ModelCore/UsageFormat.hpp"

#include "Foundation/DateTextFormat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvel::UsageFormat {
namespace {

// A decimal text ("-1234.5") with its integer digits grouped in threes ("-1,234.5").
std::string grouped(std::string text)
{
    const std::size_t digitsStart = text.starts_with('-') ? 1 : 0;
    const std::size_t point = std::min(text.find('.'), text.size());
    for (std::size_t at = point; at > digitsStart + 3; at -= 3)
        text.insert(at - 3, ",");
    return text;
}

// `value` with exactly `digits` fraction digits, rounding half to even on the exact binary value.
std::string fixed(double value, int digits)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

// Without trailing fraction zeros and a bare point.
std::string trimmedFraction(std::string text)
{
    if (text.find('.') == std::string::npos)
        return text;
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

} // namespace

std::string cost(double dollars)
{
    if (dollars > 0 && dollars < 0.01)
        return "<$0.01";
    return "$" + grouped(fixed(dollars, 2));
}

std::string roughCost(double dollars)
{
    if (dollars == 0 || !std::isfinite(dollars))
        return "$" + trimmedFraction(fixed(dollars, 0));
    // Three significant digits decide the exponent after rounding (9.996 becomes 10.0).
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.2e", dollars);
    const double rounded = std::strtod(scientific, nullptr);
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    const int fractionDigits = std::max(0, 2 - exponent);
    return "$" + grouped(trimmedFraction(fixed(rounded, fractionDigits)));
}

std::string tokens(std::int64_t value)
{
    if (value <= 999)
        return count(value);
    // std::round takes halves away from zero: 1500 is 2K, 999500 is 1M.
    const double thousands = std::round(static_cast<double>(value) / 1000.0);
    if (thousands < 1000)
        return fixed(thousands, 0) + "K";
    const double millions = std::round(static_cast<double>(value) / 100000.0) / 10.0;
    return grouped(trimmedFraction(fixed(millions, 1))) + "M";
}

std::string count(std::int64_t value)
{
    return grouped(std::to_string(value));
}

std::string shortDay(Date day, const AppCalendar& calendar)
{
    return std::to_string(calendar.component(AppCalendar::Component::month, day)) + "/"
        + std::to_string(calendar.component(AppCalendar::Component::day, day));
}

LocalizedText dayTitle(Date day, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const DateTextFormat weekday("ccc", calendar, localeIdentifier(language));
    return LocalizedText::key("usageDayTitle",
        { LocalizedText::verbatim(std::to_string(calendar.component(AppCalendar::Component::month, day))),
            LocalizedText::verbatim(std::to_string(calendar.component(AppCalendar::Component::day, day))),
            LocalizedText::verbatim(weekday.text(day)) });
}

} // namespace quorvel::UsageFormat
