#pragma once

#include <string>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::DayText {

// "2026-03-05": year, month and day of the date in the calendar (the quick-judgment log names
// its daily files with it).
std::string dayKey(Date date, const AppCalendar& calendar);

// "9:05": the hour unpadded and the minute in two digits.
std::string clockText(Date date, const AppCalendar& calendar);

} // namespace quorvel::DayText
