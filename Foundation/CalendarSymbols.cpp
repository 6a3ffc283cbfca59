#include "Foundation/CalendarSymbols.hpp"

#include "Foundation/IcuSupport.hpp"

#include <unicode/dtfmtsym.h>

namespace quorvel::CalendarSymbols {
namespace {

enum class Names { formatMonths, standaloneMonths, weekdays, shortWeekdays };

std::vector<std::string> names(std::string_view localeIdentifier, Names kind)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols table(icu::Locale(std::string(localeIdentifier).c_str()), status);
    icu_support::check(status, "reading the locale's calendar names");
    int32_t count = 0;
    const icu::UnicodeString* texts = nullptr;
    switch (kind) {
    case Names::formatMonths:
        texts = table.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        break;
    case Names::standaloneMonths:
        texts = table.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
        break;
    case Names::weekdays:
        texts = table.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        break;
    case Names::shortWeekdays:
        texts = table.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
        break;
    }
    std::vector<std::string> result;
    // ICU's weekday table keeps an empty entry at index 0 so that UCAL_SUNDAY (1) indexes Sunday.
    for (int32_t index = kind == Names::weekdays || kind == Names::shortWeekdays ? 1 : 0; index < count; ++index)
        result.push_back(icu_support::utf8String(texts[index]));
    return result;
}

} // namespace

std::vector<std::string> monthNames(std::string_view localeIdentifier)
{
    return names(localeIdentifier, Names::formatMonths);
}

std::vector<std::string> standaloneMonthNames(std::string_view localeIdentifier)
{
    return names(localeIdentifier, Names::standaloneMonths);
}

std::vector<std::string> weekdayNames(std::string_view localeIdentifier)
{
    return names(localeIdentifier, Names::weekdays);
}

std::vector<std::string> shortWeekdayNames(std::string_view localeIdentifier)
{
    return names(localeIdentifier, Names::shortWeekdays);
}

} // namespace quorvel::CalendarSymbols
