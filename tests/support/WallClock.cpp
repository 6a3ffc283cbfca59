#include "tests/support/WallClock.hpp"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace quorvel {

void PrintTo(const Date& date, std::ostream* out)
{
    *out << "Date(" << shortestDecimalText(date.secondsSince1970()) << ")";
}

namespace test {

WallClock::WallClock(std::string_view zone)
    : calendar_("en_US", zone)
{
}

Date WallClock::operator()(int year, int month, int day, int hour, int minute, double second) const
{
    const double whole = std::floor(second);
    const auto date = calendar_.date({ year, month, day, hour, minute, static_cast<int>(whole) },
        AppCalendar::MatchingPolicy::strict, AppCalendar::RepeatedTimePolicy::first);
    if (!date)
        throw std::invalid_argument("no such wall time");
    return date->adding(second - whole);
}

} // namespace test

} // namespace quorvel
