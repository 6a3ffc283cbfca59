#pragma once

#include "CapturePolicy/FlowState.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

#include <optional>

namespace quorvel {

struct WorkSchedule;

// The user's manual choice over the schedule, stored under "flowOverride" in the shared settings:
// flow turned on at `date`, or turned off until `date`. It applies only until the schedule's next
// relevant change and then simply stops applying; it is never removed for having expired.
class FlowOverride {
public:
    enum class Kind { on, off };

    static FlowOverride on(Date since) { return FlowOverride(Kind::on, since); }
    static FlowOverride off(Date until) { return FlowOverride(Kind::off, until); }

    Kind kind() const { return kind_; }
    bool isOn() const { return kind_ == Kind::on; }
    // `since` for on, `until` for off.
    Date date() const { return date_; }

    // The override that flips what the user sees: off until the end of automatic flow, on since
    // now while flow is off by the schedule, and none (back to the schedule) for a manual state
    // or automatic flow without an end.
    static std::optional<FlowOverride> toggling(const FlowState& state, Date now);
    // The override to store for a wanted state: the current one when the state already matches,
    // else the toggle of the current state.
    static std::optional<FlowOverride> setting(bool on, Date now, const std::optional<WorkSchedule>& schedule,
        const std::optional<FlowOverride>& current, const AppCalendar& calendar);
    // A manual on, re-dated to now; none for every other state.
    static std::optional<FlowOverride> renewing(const FlowState& state, Date now);

    // {"on":{"since":<seconds since 2001>}} or {"off":{"until":<seconds since 2001>}}. A date from
    // 2001 on reads back exactly as written.
    Bytes jsonData() const;
    // Throws JsonError for text that is not JSON, a date that is missing or not a number, and
    // DecodingError (typeMismatch) unless exactly one of "on" and "off" is present. Keys it does
    // not know are ignored.
    static FlowOverride fromJsonData(ByteView data);

    bool operator==(const FlowOverride&) const = default;

private:
    FlowOverride(Kind kind, Date date)
        : kind_(kind)
        , date_(date)
    {
    }

    Kind kind_;
    Date date_;
};

} // namespace quorvel
