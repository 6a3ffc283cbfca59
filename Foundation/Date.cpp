#include "Foundation/Date.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace quorvel {

Date Date::now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(since).count());
}

Date Date::flooredToSecond() const { return Date(std::floor(seconds_)); }

Date Date::ceiledToSecond() const { return Date(std::ceil(seconds_)); }

std::string iso8601MillisecondText(Date date)
{
    // Whole microseconds first, so that a time written with three decimals (…07.089, held as
    // …07.08899999) keeps its millisecond.
    const double milliseconds = std::floor(std::round(date.secondsSince1970() * 1e6) / 1000);
    // Beyond ±2^53 ms (about 285,000 years) a double no longer holds whole milliseconds.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > 9007199254740992.0)
        throw std::domain_error("A date that is not finite has no ISO 8601 text");
    const auto total = static_cast<std::int64_t>(milliseconds);
    constexpr std::int64_t millisecondsPerDay = 86'400'000;
    std::int64_t days = total / millisecondsPerDay;
    std::int64_t inDay = total % millisecondsPerDay;
    if (inDay < 0) {
        inDay += millisecondsPerDay;
        --days;
    }
    // The civil date of a day count since 1970-01-01 in the proleptic Gregorian calendar
    // (H. Hinnant's civil_from_days).
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
        static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
        static_cast<long long>(inDay / 3'600'000), static_cast<long long>(inDay / 60'000 % 60),
        static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string shortestDecimalText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // Plain digits from 1e-4 up to 1e16, exponent form outside, each with the fewest digits
    // that read back as the same double.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    char buffer[400];
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace quorvel
