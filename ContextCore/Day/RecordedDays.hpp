#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::RecordedDays {

// Day numbers: year × 10000 + month × 100 + day in the Gregorian calendar of the caller's time
// zone (5 March 2026 is 20260305). The store and the sync upload keep recorded time under them.
// Every day of the system runs from its start to the start of the next day in that zone, so a
// day with a clock change lasts 23 or 25 hours.

std::int64_t dayKey(Date date, const AppCalendar& calendar);

// The first instant of the day; none when the number names no date (31 February, month 13).
std::optional<Date> start(std::int64_t day, const AppCalendar& calendar);

// From the day's start to the next day's start, both included; none for an invalid number.
std::optional<DateInterval> range(std::int64_t day, const AppCalendar& calendar);

// The start of the day after the date's day.
Date nextDayStart(Date after, const AppCalendar& calendar);

// The days whose recorded time is sent again: the day handled last (yesterday when there is
// none), then today; today alone when the last day is today.
std::vector<std::int64_t> daysToCheck(Date now, std::optional<std::int64_t> lastDay, const AppCalendar& calendar);

// "%04d-%02d-%02d" of the number's three parts, unchecked.
std::string text(std::int64_t day);

} // namespace quorvel::RecordedDays
