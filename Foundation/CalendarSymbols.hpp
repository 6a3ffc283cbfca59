#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names a locale gives to months and weekdays in the Gregorian calendar, as Swift's Calendar
// offers them (monthSymbols, standaloneMonthSymbols, weekdaySymbols, shortWeekdaySymbols), for a
// locale such as "en_US" or "ko_KR".
namespace quorvel::CalendarSymbols {

// Full month names as they stand inside a date ("March", "3월"), January first.
std::vector<std::string> monthNames(std::string_view localeIdentifier);
// Full month names as they stand alone, as in a title ("March", "3월"), January first.
std::vector<std::string> standaloneMonthNames(std::string_view localeIdentifier);
// Full weekday names, Sunday first ("Sunday", "일요일").
std::vector<std::string> weekdayNames(std::string_view localeIdentifier);
// Short weekday names, Sunday first ("Sun", "일"), as a calendar's weekday row shows them.
std::vector<std::string> shortWeekdayNames(std::string_view localeIdentifier);

} // namespace quorvel::CalendarSymbols
