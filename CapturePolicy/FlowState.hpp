#pragma once

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

#include <optional>
#include <string>

namespace quorvel {

// Flow mode as it is now, computed from the work schedule, the user's override and the time;
// never stored.
struct FlowState {
    enum class Phase { off, on, onBreak };

    Phase phase = Phase::off;
    // The phase comes from the override: manual on, or manual off during working time.
    bool isManual = false;
    std::optional<Date> endsAt; // when automatic flow ends (the end of the working period)
    std::optional<Date> breakEndsAt; // during a break: when the break is over
    std::optional<Date> nextStart; // while off: when the schedule turns flow on next

    bool isOn() const { return phase != Phase::off; }
    // The date the status line refers to: the next start when off, the end of automatic flow
    // or of the break when on; none for a manual on.
    std::optional<Date> untilDate() const;
    bool hasUntilDate() const { return untilDate().has_value(); }

    // When a manual on should switch itself off: `afterSeconds` after the user went away; none
    // for any other state, when disabled, without a time away or for no positive seconds.
    std::optional<Date> autoOffDate(std::optional<Date> awaySince, int afterSeconds, bool disabled) const;

    // "Flow on until 6:00 PM", "Flow off until tomorrow 9:00 AM", "On a break until Monday 1:00 PM",
    // with the time written as in `timeLocale` (WorkSchedule::clockText).
    std::string statusText(
        Date now, const AppCalendar& calendar, AppLanguage::Resolved language, std::string_view timeLocale) const;

    bool operator==(const FlowState&) const = default;
};

} // namespace quorvel
