#pragma once

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::test {

// Wall-clock dates of one zone for the chart tests.
struct ChartClock {
    AppCalendar calendar;

    explicit ChartClock(const char* zone = "UTC")
        : calendar("en_US", zone)
    {
    }

    Date operator()(int year, int month, int day, int hour = 0, int minute = 0) const
    {
        return *calendar.date({ year, month, day, hour, minute, 0 });
    }
};

} // namespace quorvel::test
