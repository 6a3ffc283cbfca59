#pragma once

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

// Localized date and time texts, the way a DateFormatter with a localized template
// (setLocalizedDateFormatFromTemplate) or a time style writes them. A format is immutable and
// may be used from several threads at once.
class DateTextFormat {
public:
    // The locale's best pattern for a skeleton of pattern letters ("ha", "EEEE", "MMMd", "jm"):
    // "ha" gives "h\u202Fa" in en_US (CLDR puts a narrow no-break space before the period)
    // and "a h시" in ko_KR.
    static std::string localizedPattern(std::string_view skeleton, std::string_view localeIdentifier);

    // Writes the skeleton's localized pattern in the calendar, in its time zone, in the
    // calendar's locale or the given one (such as the user's region with the app's language).
    DateTextFormat(std::string_view skeleton, const AppCalendar& calendar);
    DateTextFormat(std::string_view skeleton, const AppCalendar& calendar, std::string_view localeIdentifier);

    // The locale's short time of day without a date ("9:05\u202FAM", "오전 9:05", "09:05").
    static DateTextFormat shortTime(const AppCalendar& calendar, std::string_view localeIdentifier);

    // Throws CalendarError(invalidDate) for a date that is not finite.
    std::string text(Date date) const;
    const std::string& pattern() const;

private:
    struct State;
    static std::shared_ptr<const State> withPattern(
        const std::string& pattern, const AppCalendar& calendar, std::string_view localeIdentifier);
    explicit DateTextFormat(std::shared_ptr<const State> state)
        : state_(std::move(state))
    {
    }

    std::shared_ptr<const State> state_;
};

} // namespace quorvel
