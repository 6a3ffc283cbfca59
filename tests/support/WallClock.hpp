#pragma once

#include <iosfwd>
#include <string_view>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// Test failures show dates as Unix seconds.
void PrintTo(const Date& date, std::ostream* out);

namespace test {

// A calendar of one fixed zone, and instants named by their wall time in it (a repeated wall
// time names its first occurrence).
class WallClock {
public:
    explicit WallClock(std::string_view zone = "America/New_York");

    const AppCalendar& calendar() const { return calendar_; }
    Date operator()(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) const;

private:
    AppCalendar calendar_;
};

} // namespace test

} // namespace quorvel
