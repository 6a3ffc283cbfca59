#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "ModelCore/LocalizedText.hpp"

// The texts of the usage report. Numbers are written the en_US way whatever the user's region.
namespace quorvel::UsageFormat {

// "<$0.01" for amounts above 0 and below 0.01; otherwise "$" and two fraction digits with grouping.
std::string cost(double dollars);
// "$" and 1 to 3 significant digits.
std::string roughCost(double dollars);
// Up to 999 as a count; then thousands ("1K", "999K") and millions with one fraction digit ("1.3M").
std::string tokens(std::int64_t count);
// The integer with grouping ("1,234,567").
std::string count(std::int64_t value);
// Month and day without padding ("3/7").
std::string shortDay(Date day, const AppCalendar& calendar);
// "usageDayTitle" with month, day and the short standalone weekday name in the language.
LocalizedText dayTitle(Date day, const AppCalendar& calendar, AppLanguage::Resolved language);

} // namespace quorvel::UsageFormat
