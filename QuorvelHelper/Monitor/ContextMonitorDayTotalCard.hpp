#pragma once

#include <span>
#include <string>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The texts of the monitor's day total card: today's productive time as one figure in its narrow
// form, each kind's duration and its share of the whole day.
namespace ContextMonitorDayTotalCard {

// The seconds of the first slice of that kind; 0 without one.
double seconds(std::span<const DayTotal::Slice> slices, DayTotal::Kind kind);

// A kind's duration: under a minute reads as such, but nothing at all reads as 0 minutes.
std::string durationText(double seconds, AppLanguage::Resolved language);

// The narrow form's figure: productive and over-budget time together, in whole minutes (so 20
// seconds read as 0 minutes and 30 as 1).
std::string productiveTotalText(std::span<const DayTotal::Slice> slices, AppLanguage::Resolved language);

// "37%" of the day, halves away from zero; "0%" for a day without length.
std::string percentText(double seconds, double dayLength);

// The seconds from the start of now's day to the start of the next in the calendar: 23 or 25
// hours on the days the clocks change.
double dayLength(Date now, const AppCalendar& calendar);

} // namespace ContextMonitorDayTotalCard

} // namespace quorvel
