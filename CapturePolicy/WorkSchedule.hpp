#pragma once

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The user's weekly working time: for each weekday whether it is a workday, when work starts and
// ends, and the breaks within it. Flow mode is on during working time, on a break during breaks
// and off outside. Times of day are whole minutes after midnight (540 is 09:00); every range is
// half-open (start ≤ m < end) and never wraps past midnight, so a range whose end is not after
// its start covers no minute. Minute values are taken as they stand, without range checks.
//
// Plain values; every operation is pure and takes the calendar (the app-language calendar in the
// programs: Gregorian, weekday 1 = Sunday) and the current time from the caller.
struct WorkSchedule {
    static constexpr int lastMinute = 1439; // 23:59

    struct Interval {
        int start = 0;
        int end = 0; // exclusive

        bool operator==(const Interval&) const = default;
    };

    struct Day {
        bool isWorkday = false;
        int start = 0;
        int end = 0; // exclusive
        // Any order; may overlap (acting as their union) and reach outside the working time.
        std::vector<Interval> breaks;

        // Where the editor puts a new break: an hour after the latest break, or at noon, or at the
        // start, cut to the working time; nothing when no minute is left.
        std::optional<Interval> suggestedBreak() const;
        // This day with every break cut to its working time and the empty ones removed.
        Day clampedBreaks() const;

        bool operator==(const Day&) const = default;
    };

    enum class Slot {
        outside, // not working time
        work, // working time outside every break
        rest, // working time inside a break
    };

    // The moment the slot changes, with the slot just before it and the one from it on.
    struct Transition {
        Date date;
        Slot from = Slot::outside;
        Slot to = Slot::outside;

        bool operator==(const Transition&) const = default;
    };

    // One line of the schedule summary: the days that share hours and breaks.
    struct SummaryGroup {
        std::string daysLabel; // "M~F", "M·T·Th": runs of three or more days shortened
        int start = 0;
        int end = 0;
        std::vector<Interval> breaks; // sorted by start

        bool operator==(const SummaryGroup&) const = default;
    };

    struct RelativeDay {
        enum class Kind { today, tomorrow, weekday };
        Kind kind = Kind::today;
        int weekday = 1; // the date's weekday, 1 = Sunday

        bool operator==(const RelativeDay&) const = default;
    };

    // Index = weekday − 1: Sunday first.
    std::array<Day, 7> days;

    // Monday to Friday 09:00 to 18:00 without breaks; Sunday and Saturday are no workdays but
    // keep the same stored hours.
    static const WorkSchedule& standard();

    // The day of a weekday, 1 (Sunday) to 7 (Saturday).
    Day& operator[](int weekday);
    const Day& operator[](int weekday) const;

    // Seconds are ignored: a boundary minute belongs to the slot that begins at it.
    Slot slot(Date date, const AppCalendar& calendar) const;
    // Every slot change strictly after `now` within today and the next seven days, in time order.
    // A boundary that a daylight-saving jump skips moves to the first time after the gap; one the
    // clocks repeat counts at both of its instants; boundaries that change nothing are left out.
    std::vector<Transition> transitions(Date now, const AppCalendar& calendar) const;
    // The first change into `outside` (the end of the working period).
    std::optional<Date> nextEnd(Date now, const AppCalendar& calendar) const;
    // The first change out of `outside` (the start of the next working period).
    std::optional<Date> nextStart(Date now, const AppCalendar& calendar) const;
    std::optional<Date> nextChange(Date now, const AppCalendar& calendar) const;

    // The workdays grouped by equal hours and breaks, in week order from the first weekday.
    std::vector<SummaryGroup> summaryGroups(int firstWeekday, AppLanguage::Resolved language) const;

    // The next multiple of 30 above (`up`) or below the minute; nothing beyond the bounds (which
    // themselves are allowed).
    static std::optional<int> step(int minute, bool up, int lower, int upper);
    static RelativeDay relativeDay(Date date, Date now, const AppCalendar& calendar);
    // The date's time of day as the locale writes a short time ("6:00 PM" in en_US, "오후 6:00"
    // in ko_KR, "18:00" in en_GB): the programs pass the app language's regional locale
    // (regionalLocaleIdentifier), as the schedule's own pages write times.
    static std::string clockText(Date date, const AppCalendar& calendar, std::string_view timeLocale);

    // Keys of the string table for the weekday names and letters, index = weekday − 1.
    static const std::array<std::string_view, 7> weekdayNameKeys;
    static const std::array<std::string_view, 7> weekdayLetterKeys;
    static std::string weekdayName(int weekday, AppLanguage::Resolved language);
    static std::string weekdayLetter(int weekday, AppLanguage::Resolved language);

    // The stored form under "workSchedule": {"days":[{"isWorkday":…,"start":…,"end":…,
    // "breaks":[{"start":…,"end":…}]}, …]}, seven days, Sunday first.
    Bytes jsonData() const;
    // Throws JsonError for text that is not JSON or a member that is missing or of the wrong
    // kind, and DecodingError (dataCorrupted) when "days" does not hold exactly seven entries.
    // Members it does not know are ignored.
    static WorkSchedule fromJsonData(ByteView data);

    bool operator==(const WorkSchedule&) const = default;
};

} // namespace quorvel
