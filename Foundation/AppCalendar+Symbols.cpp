#include "Foundation/AppCalendar.hpp"

#include "Foundation/AppCalendarState.hpp"
#include "Foundation/IcuSupport.hpp"

#include <unicode/dtfmtsym.h>

namespace quorvel {
namespace {

enum class Names { formatMonths, standaloneMonths, weekdays };

std::vector<std::string> symbols(const std::string& localeIdentifier, Names names)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols table(icu::Locale(localeIdentifier.c_str()), status);
    icu_support::check(status, "reading the locale's calendar names");
    int32_t count = 0;
    const icu::UnicodeString* texts = nullptr;
    switch (names) {
    case Names::formatMonths:
        texts = table.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        break;
    case Names::standaloneMonths:
        texts = table.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
        break;
    case Names::weekdays:
        texts = table.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        break;
    }
    std::vector<std::string> result;
    // ICU's weekday table keeps an empty entry at index 0 so that UCAL_SUNDAY (1) indexes Sunday.
    for (int32_t index = names == Names::weekdays ? 1 : 0; index < count; ++index)
        result.push_back(icu_support::utf8String(texts[index]));
    return result;
}

} // namespace

std::vector<std::string> AppCalendar::monthSymbols() const
{
    return symbols(state_->localeIdentifier, Names::formatMonths);
}

std::vector<std::string> AppCalendar::standaloneMonthSymbols() const
{
    return symbols(state_->localeIdentifier, Names::standaloneMonths);
}

std::vector<std::string> AppCalendar::weekdaySymbols() const
{
    return symbols(state_->localeIdentifier, Names::weekdays);
}

} // namespace quorvel
