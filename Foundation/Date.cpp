#include "Foundation/Date.hpp"

#include <charconv>
#include <chrono>
#include <cmath>

namespace quorvel {

Date Date::now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(since).count());
}

Date Date::flooredToSecond() const { return Date(std::floor(seconds_)); }

Date Date::ceiledToSecond() const { return Date(std::ceil(seconds_)); }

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
