#pragma once

#include <optional>
#include <string>

#include "CapturePolicy/FlowState.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

// get_flow_mode and set_flow_mode: the flow state with the one time that applies to it.
struct FlowModeResult {
    std::string state; // "on", "break" or "off"
    std::optional<std::string> endsAt; // on, by the schedule: when it ends
    std::optional<std::string> breakEndsAt; // on a break: when the break ends
    std::optional<std::string> nextStart; // off: when the schedule turns flow on next

    // The state's times as internet date-time texts in the calendar's time zone; a manual on
    // reports no end.
    FlowModeResult(const FlowState& flowState, const AppCalendar& calendar);

    Json json() const;
    friend bool operator==(const FlowModeResult&, const FlowModeResult&) = default;
};

} // namespace quorvel
