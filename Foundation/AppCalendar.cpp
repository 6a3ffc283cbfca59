#include "Foundation/AppCalendar.hpp"

#include "Foundation/AppCalendarState.hpp"
#include "Foundation/IcuSupport.hpp"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/ucal.h>

namespace quorvel {
namespace {

using icu_support::check;
using Component = AppCalendar::Component;
using MatchingPolicy = AppCalendar::MatchingPolicy;
using RepeatedTimePolicy = AppCalendar::RepeatedTimePolicy;

constexpr double millisecondsPerSecond = 1000;

double finiteSeconds(Date date)
{
    const double seconds = date.secondsSince1970();
    if (!std::isfinite(seconds))
        throw CalendarError(
            CalendarError::Code::invalidDate, "the date " + shortestDecimalText(seconds) + " is not a finite time");
    return seconds;
}

const char* componentName(Component component)
{
    switch (component) {
    case Component::year:
        return "year";
    case Component::month:
        return "month";
    case Component::weekOfYear:
        return "weekOfYear";
    case Component::day:
        return "day";
    case Component::weekday:
        return "weekday";
    case Component::hour:
        return "hour";
    case Component::minute:
        return "minute";
    case Component::second:
        return "second";
    }
    return "unknown";
}

[[noreturn]] void unsupported(Component component, const char* operation)
{
    throw CalendarError(CalendarError::Code::unsupportedComponent,
        std::string(operation) + " does not take the component " + componentName(component));
}

UCalendarDateFields field(Component component)
{
    switch (component) {
    case Component::year:
        return UCAL_EXTENDED_YEAR;
    case Component::month:
        return UCAL_MONTH;
    case Component::weekOfYear:
        return UCAL_WEEK_OF_YEAR;
    case Component::day:
        return UCAL_DATE;
    case Component::weekday:
        return UCAL_DAY_OF_WEEK;
    case Component::hour:
        return UCAL_HOUR_OF_DAY;
    case Component::minute:
        return UCAL_MINUTE;
    case Component::second:
        return UCAL_SECOND;
    }
    unsupported(component, "the calendar");
}

UCalendarWallTimeOption skippedWallTimeOption(MatchingPolicy matching)
{
    switch (matching) {
    case MatchingPolicy::nextTime:
        return UCAL_WALLTIME_NEXT_VALID;
    case MatchingPolicy::nextTimePreservingSmallerComponents:
        return UCAL_WALLTIME_LAST;
    case MatchingPolicy::previousTimePreservingSmallerComponents:
        return UCAL_WALLTIME_FIRST;
    case MatchingPolicy::strict:
        break; // a strict calendar refuses skipped wall times
    }
    return UCAL_WALLTIME_LAST;
}

// One call's own ICU calendar.
class WorkingCalendar {
public:
    explicit WorkingCalendar(const AppCalendar::State& state)
        : calendar_(state.clone())
    {
    }

    // Sets the date's whole seconds and returns the fraction of a second, which the caller
    // adds back so that no precision is lost to ICU's milliseconds.
    double setDate(Date date)
    {
        const double seconds = finiteSeconds(date);
        const double whole = std::floor(seconds);
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(whole * millisecondsPerSecond, status);
        check(status, "setting a calendar's time");
        return seconds - whole;
    }

    double seconds()
    {
        UErrorCode status = U_ZERO_ERROR;
        const UDate milliseconds = calendar_->getTime(status);
        check(status, "reading a calendar's time");
        return milliseconds / millisecondsPerSecond;
    }

    int get(UCalendarDateFields field)
    {
        UErrorCode status = U_ZERO_ERROR;
        const int value = calendar_->get(field, status);
        check(status, "reading a calendar field");
        return value;
    }

    DateComponents components()
    {
        return { get(UCAL_EXTENDED_YEAR), get(UCAL_MONTH) + 1, get(UCAL_DATE), get(UCAL_HOUR_OF_DAY), get(UCAL_MINUTE),
            get(UCAL_SECOND) };
    }

    // Whole units of the field from the calendar's time to `target` (milliseconds).
    int difference(UDate target, UCalendarDateFields field)
    {
        UErrorCode status = U_ZERO_ERROR;
        const int difference = calendar_->fieldDifference(target, field, status);
        check(status, "measuring a calendar difference");
        return difference;
    }

    void add(UCalendarDateFields field, int amount)
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar_->add(field, amount, status);
        check(status, "adding to a calendar date");
    }

    std::optional<Date> wallTime(const DateComponents& components, MatchingPolicy matching, RepeatedTimePolicy repeated)
    {
        calendar_->clear();
        calendar_->setLenient(matching != MatchingPolicy::strict);
        calendar_->setSkippedWallTimeOption(skippedWallTimeOption(matching));
        calendar_->setRepeatedWallTimeOption(
            repeated == RepeatedTimePolicy::first ? UCAL_WALLTIME_FIRST : UCAL_WALLTIME_LAST);
        calendar_->set(UCAL_EXTENDED_YEAR, components.year);
        calendar_->set(UCAL_MONTH, components.month - 1);
        calendar_->set(UCAL_DATE, components.day);
        calendar_->set(UCAL_HOUR_OF_DAY, components.hour);
        calendar_->set(UCAL_MINUTE, components.minute);
        calendar_->set(UCAL_SECOND, components.second);
        UErrorCode status = U_ZERO_ERROR;
        const UDate milliseconds = calendar_->getTime(status);
        if (matching == MatchingPolicy::strict && status == U_ILLEGAL_ARGUMENT_ERROR)
            return std::nullopt;
        check(status, "making a date from its components");
        return Date(milliseconds / millisecondsPerSecond);
    }

    // The first instant of a day; the day may lie beyond the month's end (it carries over).
    Date startOfDay(int year, int month, int day)
    {
        return *wallTime({ year, month, day }, MatchingPolicy::nextTime, RepeatedTimePolicy::first);
    }

    const icu::TimeZone& timeZone() const { return calendar_->getTimeZone(); }

    // The zone's standard offset and daylight-saving amount at the date, in milliseconds.
    std::pair<std::int32_t, std::int32_t> offsets(Date date) const
    {
        std::int32_t rawOffset = 0;
        std::int32_t dstOffset = 0;
        UErrorCode status = U_ZERO_ERROR;
        timeZone().getOffset(finiteSeconds(date) * millisecondsPerSecond, false, rawOffset, dstOffset, status);
        check(status, "reading a time zone's offset");
        return { rawOffset, dstOffset };
    }

private:
    std::unique_ptr<icu::Calendar> calendar_;
};

std::unique_ptr<icu::TimeZone> knownTimeZone(std::string_view identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu_support::unicodeString(identifier)));
    if (!zone)
        throw std::bad_alloc();
    icu::UnicodeString madeIdentifier;
    if (zone->getID(madeIdentifier) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        throw CalendarError(
            CalendarError::Code::unknownTimeZone, "unknown time zone \"" + std::string(identifier) + "\"");
    return zone;
}

std::unique_ptr<icu::TimeZone> hostTimeZone()
{
    // Detection reads and resets platform state (tzset, tzname, ICU's cached /etc/localtime
    // target) without a lock of its own. ICU detects once more, lazily, for its own default zone:
    // let that happen first, then allow one of ours at a time.
    static const bool defaultZoneDetected = [] {
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
        return true;
    }();
    (void)defaultZoneDetected;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone)
        throw std::bad_alloc();
    return zone;
}

std::shared_ptr<const AppCalendar::State> makeState(
    std::string_view localeIdentifier, std::unique_ptr<icu::TimeZone> zone)
{
    icu::UnicodeString zoneIdentifier;
    zone->getID(zoneIdentifier);
    std::string locale(localeIdentifier);
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale(locale.c_str()), status);
    check(status, "creating a Gregorian calendar");
    calendar->setFirstDayOfWeek(UCAL_SUNDAY);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return std::make_shared<const AppCalendar::State>(
        AppCalendar::State { std::move(locale), icu_support::utf8String(zoneIdentifier), std::move(calendar) });
}

} // namespace

std::unique_ptr<icu::Calendar> AppCalendar::State::clone() const
{
    std::unique_ptr<icu::Calendar> copy(prototype->clone());
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

AppCalendar::AppCalendar(std::shared_ptr<const State> state)
    : state_(std::move(state))
{
}

AppCalendar::AppCalendar(std::string_view localeIdentifier, std::string_view timeZoneIdentifier)
    : AppCalendar(makeState(localeIdentifier, knownTimeZone(timeZoneIdentifier)))
{
}

AppCalendar AppCalendar::current(std::string_view localeIdentifier)
{
    return AppCalendar(makeState(localeIdentifier, hostTimeZone()));
}

std::string AppCalendar::currentTimeZoneIdentifier()
{
    icu::UnicodeString identifier;
    hostTimeZone()->getID(identifier);
    return icu_support::utf8String(identifier);
}

const std::string& AppCalendar::localeIdentifier() const
{
    return state_->localeIdentifier;
}

const std::string& AppCalendar::timeZoneIdentifier() const
{
    return state_->timeZoneIdentifier;
}

Date AppCalendar::startOfDay(Date date) const
{
    WorkingCalendar calendar(*state_);
    calendar.setDate(date);
    return calendar.startOfDay(calendar.get(UCAL_EXTENDED_YEAR), calendar.get(UCAL_MONTH) + 1, calendar.get(UCAL_DATE));
}

bool AppCalendar::isDateInSameDay(Date first, Date second) const
{
    WorkingCalendar calendar(*state_);
    calendar.setDate(first);
    const int year = calendar.get(UCAL_EXTENDED_YEAR);
    const int day = calendar.get(UCAL_DAY_OF_YEAR);
    calendar.setDate(second);
    return calendar.get(UCAL_EXTENDED_YEAR) == year && calendar.get(UCAL_DAY_OF_YEAR) == day;
}

CalendarInterval AppCalendar::interval(Component component, Date date) const
{
    WorkingCalendar calendar(*state_);
    calendar.setDate(date);
    const int year = calendar.get(UCAL_EXTENDED_YEAR);
    const int month = calendar.get(UCAL_MONTH) + 1;
    const int day = calendar.get(UCAL_DATE);
    switch (component) {
    case Component::day:
        return { calendar.startOfDay(year, month, day), calendar.startOfDay(year, month, day + 1) };
    case Component::weekOfYear: {
        const int weekStart = day - (calendar.get(UCAL_DAY_OF_WEEK) - firstWeekday + 7) % 7;
        return { calendar.startOfDay(year, month, weekStart), calendar.startOfDay(year, month, weekStart + 7) };
    }
    case Component::month:
        return { calendar.startOfDay(year, month, 1), calendar.startOfDay(year, month + 1, 1) };
    case Component::year:
        return { calendar.startOfDay(year, 1, 1), calendar.startOfDay(year + 1, 1, 1) };
    case Component::weekday:
    case Component::hour:
    case Component::minute:
    case Component::second:
        break;
    }
    unsupported(component, "interval");
}

Date AppCalendar::adding(Component component, int value, Date date) const
{
    switch (component) {
    case Component::hour:
        return Date(finiteSeconds(date) + value * 3600.0);
    case Component::minute:
        return Date(finiteSeconds(date) + value * 60.0);
    case Component::second:
        return Date(finiteSeconds(date) + value);
    default:
        break;
    }
    WorkingCalendar calendar(*state_);
    const double fraction = calendar.setDate(date);
    calendar.add(field(component), value);
    return Date(calendar.seconds() + fraction);
}

DateComponents AppCalendar::components(Date date) const
{
    WorkingCalendar calendar(*state_);
    calendar.setDate(date);
    return calendar.components();
}

int AppCalendar::component(Component component, Date date) const
{
    WorkingCalendar calendar(*state_);
    calendar.setDate(date);
    const int value = calendar.get(field(component));
    return component == Component::month ? value + 1 : value;
}

int AppCalendar::difference(Component component, Date from, Date to) const
{
    if (component == Component::weekday)
        unsupported(component, "difference");
    WorkingCalendar calendar(*state_);
    const double fraction = calendar.setDate(from);
    // Measured from the whole second of `from`, so `to` carries the fraction the other way.
    return calendar.difference((finiteSeconds(to) - fraction) * millisecondsPerSecond, field(component));
}

std::optional<Date> AppCalendar::date(
    const DateComponents& components, MatchingPolicy matching, RepeatedTimePolicy repeated) const
{
    return WorkingCalendar(*state_).wallTime(components, matching, repeated);
}

std::optional<Date> AppCalendar::dateBySettingTime(
    int hour, int minute, int second, Date day, MatchingPolicy matching, RepeatedTimePolicy repeated) const
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    WorkingCalendar calendar(*state_);
    calendar.setDate(day);
    DateComponents components = calendar.components();
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    return calendar.wallTime(components, matching, repeated);
}

std::optional<Date> AppCalendar::nextDaylightSavingTimeTransition(Date after) const
{
    const WorkingCalendar calendar(*state_);
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&calendar.timeZone());
    if (!zone)
        return std::nullopt;
    const auto totalOffset = [](const icu::TimeZoneRule* rule) { return rule->getRawOffset() + rule->getDSTSavings(); };
    UDate base = finiteSeconds(after) * millisecondsPerSecond;
    icu::TimeZoneTransition transition;
    // Transitions that only rename the zone's abbreviation leave the clocks alone: skip them.
    while (zone->getNextTransition(base, false, transition)) {
        if (!transition.getFrom() || !transition.getTo()
            || totalOffset(transition.getFrom()) != totalOffset(transition.getTo()))
            return Date(transition.getTime() / millisecondsPerSecond);
        base = transition.getTime();
    }
    return std::nullopt;
}

int AppCalendar::secondsFromGMT(Date date) const
{
    const auto [rawOffset, dstOffset] = WorkingCalendar(*state_).offsets(date);
    return (rawOffset + dstOffset) / 1000;
}

bool AppCalendar::isDaylightSavingTime(Date date) const
{
    return WorkingCalendar(*state_).offsets(date).second != 0;
}

bool AppCalendar::operator==(const AppCalendar& other) const
{
    return localeIdentifier() == other.localeIdentifier() && timeZoneIdentifier() == other.timeZoneIdentifier();
}

} // namespace quorvel
