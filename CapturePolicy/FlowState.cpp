#include "CapturePolicy/FlowState.hpp"

#include "CapturePolicy/PolicyStrings.hpp"
#include "CapturePolicy/WorkSchedule.hpp"

namespace quorvel {
namespace {

using StatusResource = LocalizedStringResource (*)(std::string);
using WeekdayStatusResource = LocalizedStringResource (*)(std::string, std::string);

struct StatusKeys {
    const char* withoutDate;
    StatusResource today;
    StatusResource tomorrow;
    WeekdayStatusResource weekday;
};

std::string statusLine(const StatusKeys& keys, std::optional<Date> date, Date now, const AppCalendar& calendar,
    AppLanguage::Resolved language, std::string_view timeLocale)
{
    if (!date)
        return localizedString(keys.withoutDate, language);
    std::string clock = WorkSchedule::clockText(*date, calendar, timeLocale);
    const auto day = WorkSchedule::relativeDay(*date, now, calendar);
    switch (day.kind) {
    case WorkSchedule::RelativeDay::Kind::today:
        return localizedString(keys.today(std::move(clock)), language);
    case WorkSchedule::RelativeDay::Kind::tomorrow:
        return localizedString(keys.tomorrow(std::move(clock)), language);
    case WorkSchedule::RelativeDay::Kind::weekday:
        break;
    }
    return localizedString(keys.weekday(WorkSchedule::weekdayName(day.weekday, language), std::move(clock)), language);
}

} // namespace

std::optional<Date> FlowState::untilDate() const
{
    switch (phase) {
    case Phase::off:
        return nextStart;
    case Phase::on:
        return isManual ? std::nullopt : endsAt;
    case Phase::onBreak:
        return breakEndsAt;
    }
    return std::nullopt;
}

std::optional<Date> FlowState::autoOffDate(std::optional<Date> awaySince, int afterSeconds, bool disabled) const
{
    if (phase != Phase::on || !isManual || afterSeconds <= 0 || disabled || !awaySince)
        return std::nullopt;
    return awaySince->adding(afterSeconds);
}

std::string FlowState::statusText(
    Date now, const AppCalendar& calendar, AppLanguage::Resolved language, std::string_view timeLocale) const
{
    switch (phase) {
    case Phase::off:
        return statusLine({ "flowStatusOff", localized::flowStatusOffUntil, localized::flowStatusOffUntilTomorrow,
                              localized::flowStatusOffUntilWeekday },
            nextStart, now, calendar, language, timeLocale);
    case Phase::on:
        return statusLine({ "flowStatusOn", localized::flowStatusOnUntil, localized::flowStatusOnUntilTomorrow,
                              localized::flowStatusOnUntilWeekday },
            isManual ? std::nullopt : endsAt, now, calendar, language, timeLocale);
    case Phase::onBreak:
        break;
    }
    return statusLine({ "flowStatusBreak", localized::flowStatusBreakUntil, localized::flowStatusBreakUntilTomorrow,
                          localized::flowStatusBreakUntilWeekday },
        breakEndsAt, now, calendar, language, timeLocale);
}

} // namespace quorvel
