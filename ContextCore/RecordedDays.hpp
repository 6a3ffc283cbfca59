#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/TimeSpan.hpp"
#include "Foundation/AppCalendar.hpp"

namespace quorvel {

// The integer day number year × 10000 + month × 100 + day under which the store and the sync
// upload keep recorded time per day. Every operation takes a calendar and uses only its time
// zone (the app calendar is always Gregorian).
namespace RecordedDays {

std::int64_t dayKey(Date date, const AppCalendar& calendar);

// The first instant of that day; nothing when the number names no date (31 February).
std::optional<Date> start(std::int64_t day, const AppCalendar& calendar);
// From the day's start to the next day's start, both included; nothing as above.
std::optional<TimeSpan> range(std::int64_t day, const AppCalendar& calendar);
// The start of the day after the date's day (23 or 25 hours later across a clock change).
Date nextDayStart(Date date, const AppCalendar& calendar);

// The days whose recorded time is sent again: the last day handled (or yesterday when there is
// none) and today; today alone when it is the last day handled.
std::vector<std::int64_t> daysToCheck(Date now, std::optional<std::int64_t> lastDay, const AppCalendar& calendar);

// "%04d-%02d-%02d" of the number's three parts, without checking that the day exists.
std::string text(std::int64_t day);

} // namespace RecordedDays

} // namespace quorvel
