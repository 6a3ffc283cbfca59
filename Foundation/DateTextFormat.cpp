#include "Foundation/DateTextFormat.hpp"

#include "Foundation/AppCalendarState.hpp"
#include "Foundation/IcuSupport.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <new>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

namespace quorvel {
namespace {

using icu_support::check;

icu::Locale locale(std::string_view identifier)
{
    return icu::Locale(std::string(identifier).c_str());
}

} // namespace

struct DateTextFormat::State {
    std::string pattern;
    std::unique_ptr<const icu::SimpleDateFormat> format;
};

std::string DateTextFormat::localizedPattern(std::string_view skeleton, std::string_view localeIdentifier)
{
    // A generator is costly to make and not thread-safe to use: keep one per locale, used under
    // the lock. The app uses two or three locales.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>, std::less<>> generators;
    const std::lock_guard lock(mutex);
    auto found = generators.find(localeIdentifier);
    if (found == generators.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale(localeIdentifier), status));
        check(status, "creating a date pattern generator");
        found = generators.emplace(std::string(localeIdentifier), std::move(generator)).first;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = found->second->getBestPattern(icu_support::unicodeString(skeleton), status);
    check(status, "finding the localized date pattern");
    return icu_support::utf8String(pattern);
}

DateTextFormat::DateTextFormat(std::string_view skeleton, const AppCalendar& calendar)
    : DateTextFormat(skeleton, calendar, calendar.localeIdentifier())
{
}

DateTextFormat::DateTextFormat(
    std::string_view skeleton, const AppCalendar& calendar, std::string_view localeIdentifier)
    : DateTextFormat(withPattern(localizedPattern(skeleton, localeIdentifier), calendar, localeIdentifier))
{
}

std::shared_ptr<const DateTextFormat::State> DateTextFormat::withPattern(
    const std::string& pattern, const AppCalendar& calendar, std::string_view localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(
        icu_support::unicodeString(pattern), locale(localeIdentifier), status);
    check(status, "creating a date format");
    format->adoptCalendar(calendar.state_->clone().release());
    return std::make_shared<const State>(State { pattern, std::move(format) });
}

DateTextFormat DateTextFormat::shortTime(const AppCalendar& calendar, std::string_view localeIdentifier)
{
    const std::unique_ptr<icu::DateFormat> styled(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale(localeIdentifier)));
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(styled.get());
    if (!simple)
        throw std::bad_alloc(); // ICU gives nothing only when memory runs out
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return DateTextFormat(withPattern(icu_support::utf8String(pattern), calendar, localeIdentifier));
}

std::string DateTextFormat::text(Date date) const
{
    const double seconds = date.secondsSince1970();
    if (!std::isfinite(seconds))
        throw CalendarError(
            CalendarError::Code::invalidDate, "the date " + shortestDecimalText(seconds) + " is not a finite time");
    icu::UnicodeString text;
    // A const format works on its own copy of the calendar, so concurrent calls are safe.
    state_->format->format(seconds * 1000, text);
    return icu_support::utf8String(text);
}

const std::string& DateTextFormat::pattern() const
{
    return state_->pattern;
}

} // namespace quorvel
