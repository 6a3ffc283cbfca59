#pragma once

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The lengths the user can pause recording for, with their menu labels and end dates, and the
// status line of a running pause. The pause end is stored under "recordingPausedUntil" in the
// shared settings; a pause until resumed is stored as `indefiniteDate`.
struct RecordingPause {
    struct Option {
        enum class Unit { minutes, hours, days, indefinite };

        Unit unit = Unit::indefinite;
        int count = 0; // unused for `indefinite`

        static Option minutes(int count) { return { Unit::minutes, count }; }
        static Option hours(int count) { return { Unit::hours, count }; }
        static Option days(int count) { return { Unit::days, count }; }
        static Option indefinite() { return { Unit::indefinite, 0 }; }

        // "For 30 min", "Until I resume".
        std::string title(AppLanguage::Resolved language) const;
        // A fixed number of seconds after `now` (a day is 86400 seconds, also across a clock
        // change); `indefiniteDate` for a pause until resumed.
        Date endDate(Date now) const;

        bool operator==(const Option&) const = default;
    };

    // The distant future: 4001-01-01 00:00:00 UTC, an exact number of seconds in every form a
    // date is stored in.
    static constexpr Date indefiniteDate = Date::fromReferenceSeconds(63113904000.0);

    // Four groups for the menu, separated there: minutes, hours, a day, until resumed.
    static const std::vector<std::vector<Option>>& optionGroups();

    // A pause end is given and lies strictly after `now`.
    static bool isActive(std::optional<Date> until, Date now);
    // "Recording paused until 10:30 AM", "… until tomorrow 10:00 AM", or without an end for a
    // pause until resumed; the time written as in `timeLocale` (WorkSchedule::clockText).
    static std::string statusText(
        Date until, Date now, const AppCalendar& calendar, AppLanguage::Resolved language, std::string_view timeLocale);
};

} // namespace quorvel
