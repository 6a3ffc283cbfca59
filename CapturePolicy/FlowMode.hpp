#pragma once

#include "CapturePolicy/FlowOverride.hpp"
#include "CapturePolicy/FlowState.hpp"
#include "CapturePolicy/WorkSchedule.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

#include <optional>

namespace quorvel {

// Derives the flow state from the schedule (none while the work schedule is switched off), the
// override and the time:
// - working time or a break turns flow on (on a break), unless an off override runs;
// - outside working time flow is off, unless an on override made outside working time has not
//   reached the next scheduled start after it;
// - without a schedule only an on override turns flow on, and then for good.
namespace FlowMode {

FlowState state(const std::optional<WorkSchedule>& schedule, const std::optional<FlowOverride>& flowOverride, Date now,
    const AppCalendar& calendar);

} // namespace FlowMode

} // namespace quorvel
