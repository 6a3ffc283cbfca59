#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Day/ProvisionalPiece.hpp"
#include "ContextCore/Quick/QuickJudgmentPoint.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

namespace ProvisionalSpans {

// Provisional context time: recorded time that quick judgments gave a context before the batch
// analysis turned it into activities. Each point with a context stands for it from its time to
// the next point's time, whatever that point chose (the last one to the latest frame, or nothing
// without one); that span is clipped to the window from the later of the window's start and
// `analyzedUntil` to the window's end and cut to the recorded intervals, so gaps in recording
// are never provisional. A piece that reaches the last piece of the same context joins it.
// Points and intervals must be in time order; the result is.
std::vector<ProvisionalPiece> pieces(std::span<const QuickJudgmentPoint> points, std::optional<Date> analyzedUntil,
    std::optional<Date> latestFrame, std::span<const DateInterval> recorded, DateInterval window);

} // namespace ProvisionalSpans

} // namespace quorvel
