#pragma once

#include "Foundation/Date.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// A calendar request that cannot be answered: an unknown time zone, a date that is not a
// finite number, or a component the operation does not take.
class CalendarError : public std::runtime_error {
public:
    enum class Code { unknownTimeZone, invalidDate, unsupportedComponent };

    CalendarError(Code code, const std::string& message)
        : std::runtime_error(message)
        , code_(code)
    {
    }

    Code code() const { return code_; }

private:
    Code code_;
};

// A wall-clock time in a calendar. Month 1 is January. Fields beyond their range carry over
// when a date is made from them (month 13 is January of the next year, day 0 the last day of
// the month before).
struct DateComponents {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The start and end of a calendar unit; `end` is the start of the next one.
struct CalendarInterval {
    Date start;
    Date end;

    double duration() const { return end.secondsSince(start); }

    friend bool operator==(const CalendarInterval&, const CalendarInterval&) = default;
};

// The app-language calendar: Gregorian, weeks starting on Sunday, one locale ("en_US" or
// "ko_KR") and one time zone. It does what Swift's Calendar does for the rest of the system:
// start of day, adding days and hours, components, wall times in daylight-saving gaps and
// repeats, the next clock change, day and week intervals.
//
// A value is cheap to copy (copies share immutable state) and may be used from any number of
// threads at once: every call works on its own copy of the underlying ICU calendar. A value
// keeps the zone it was made with; make a new one with `current` to follow a change of zone.
class AppCalendar {
public:
    enum class Component { year, month, weekOfYear, day, weekday, hour, minute, second };

    // Where a wall time that a daylight-saving change skips lands (Swift's matching policies).
    // The examples are 02:30 on a day whose clocks jump from 02:00 to 03:00.
    enum class MatchingPolicy {
        nextTime, // the first instant after the gap: 03:00
        nextTimePreservingSmallerComponents, // moved forward by the gap: 03:30
        previousTimePreservingSmallerComponents, // moved back by the gap: 01:30
        strict, // no date
    };

    // Which of the two instants of a wall time that a daylight-saving change repeats is meant.
    enum class RepeatedTimePolicy { first, last };

    static constexpr int firstWeekday = 1; // Sunday; weekdays run from 1 (Sunday) to 7 (Saturday)

    // Throws CalendarError(unknownTimeZone) for a zone identifier ICU does not know.
    AppCalendar(std::string_view localeIdentifier, std::string_view timeZoneIdentifier);

    // The calendar in the system's time zone as it is now: the TZ variable, else /etc/localtime,
    // read afresh on every call.
    static AppCalendar current(std::string_view localeIdentifier);
    static std::string currentTimeZoneIdentifier();

    const std::string& localeIdentifier() const;
    const std::string& timeZoneIdentifier() const;

    // The first instant of the date's day (the end of the gap where midnight is skipped).
    Date startOfDay(Date date) const;
    bool isDateInSameDay(Date first, Date second) const;
    // The date's day, week (Sunday to Saturday), month or year; other components throw
    // CalendarError(unsupportedComponent). A day lasts 23 or 25 hours when the clocks change.
    CalendarInterval interval(Component component, Date date) const;

    // date(byAdding:value:to:): hours, minutes and seconds are exact durations; days, weeks,
    // months and years keep the wall time (a month keeps the day where it can, else takes the
    // month's last day). A wall time the clocks skip moves forward by the gap; of one they
    // repeat, the instance nearer to `date` is taken. Fractions of a second are kept.
    Date adding(Component component, int value, Date date) const;

    DateComponents components(Date date) const;
    int component(Component component, Date date) const;
    // dateComponents([component], from:to:): whole units from `from` to `to`, negative when
    // `to` is earlier. Takes year, month, weekOfYear, day, hour, minute and second.
    int difference(Component component, Date from, Date to) const;

    // date(from:). Absent only under the strict policy, for a skipped wall time or a field out
    // of range.
    std::optional<Date> date(const DateComponents& components,
        MatchingPolicy matching = MatchingPolicy::nextTimePreservingSmallerComponents,
        RepeatedTimePolicy repeated = RepeatedTimePolicy::first) const;
    // date(bySettingHour:minute:second:of:matchingPolicy:repeatedTimePolicy:): that wall time
    // on the date's day. Absent for an hour, minute or second out of range, or under the strict
    // policy for a skipped wall time.
    std::optional<Date> dateBySettingTime(int hour, int minute, int second, Date day,
        MatchingPolicy matching = MatchingPolicy::nextTime,
        RepeatedTimePolicy repeated = RepeatedTimePolicy::first) const;

    // The first instant after `after` at which the zone's offset from UTC changes.
    std::optional<Date> nextDaylightSavingTimeTransition(Date after) const;
    int secondsFromGMT(Date date) const;
    bool isDaylightSavingTime(Date date) const;

    // Same locale and same zone identifier.
    bool operator==(const AppCalendar& other) const;

    struct State; // what copies share; defined inside Foundation

private:
    explicit AppCalendar(std::shared_ptr<const State> state);

    std::shared_ptr<const State> state_;

    friend class DateTextFormat; // formats in this calendar and zone
};

} // namespace quorvel
