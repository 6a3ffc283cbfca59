#include "CapturePolicy/RecordingPause.hpp"

#include "CapturePolicy/PolicyStrings.hpp"
#include "CapturePolicy/WorkSchedule.hpp"

namespace quorvel {

std::string RecordingPause::Option::title(AppLanguage::Resolved language) const
{
    switch (unit) {
    case Unit::minutes:
        return localizedString(localized::recordingPauseOptionMinutes(count), language);
    case Unit::hours:
        return localizedString(localized::recordingPauseOptionHours(count), language);
    case Unit::days:
        return localizedString(localized::recordingPauseOptionDays(count), language);
    case Unit::indefinite:
        break;
    }
    return localizedString("recordingPauseOptionIndefinite", language);
}

Date RecordingPause::Option::endDate(Date now) const
{
    switch (unit) {
    case Unit::minutes:
        return now.adding(count * 60.0);
    case Unit::hours:
        return now.adding(count * 3600.0);
    case Unit::days:
        return now.adding(count * 86400.0);
    case Unit::indefinite:
        break;
    }
    return indefiniteDate;
}

const std::vector<std::vector<RecordingPause::Option>>& RecordingPause::optionGroups()
{
    static const std::vector<std::vector<Option>> groups {
        { Option::minutes(5), Option::minutes(10), Option::minutes(30) },
        { Option::hours(1), Option::hours(2), Option::hours(6), Option::hours(12) },
        { Option::days(1) },
        { Option::indefinite() },
    };
    return groups;
}

bool RecordingPause::isActive(std::optional<Date> until, Date now)
{
    return until && *until > now;
}

std::string RecordingPause::statusText(
    Date until, Date now, const AppCalendar& calendar, AppLanguage::Resolved language, std::string_view timeLocale)
{
    if (until == indefiniteDate)
        return localizedString("recordingPauseStatusIndefinite", language);
    std::string clock = WorkSchedule::clockText(until, calendar, timeLocale);
    // Any later day reads as tomorrow: the longest timed pause lasts a day.
    if (calendar.isDateInSameDay(until, now))
        return localizedString(localized::recordingPauseStatusUntil(std::move(clock)), language);
    return localizedString(localized::recordingPauseStatusUntilTomorrow(std::move(clock)), language);
}

} // namespace quorvel
