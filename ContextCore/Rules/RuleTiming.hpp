#pragma once

#include <optional>

#include "ContextCore/Rules/RuleDuration.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::RuleTiming {

// Whether a rule has rested long enough to run again at `now`: always for no rest, a run the
// user asked for by hand, or a rule that never ran; otherwise when the rest has passed since
// the last run, the boundary included.
bool isRested(RuleRest rest, std::optional<Date> lastRun, Date now, bool isManual);

} // namespace quorvel::RuleTiming
