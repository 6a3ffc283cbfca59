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
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace quorvel
