#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ContextCore/TimeSpan.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

// One quick judgment reduced to its moment and the context it chose (none when it chose none).
struct QuickJudgmentPoint {
    Date time;
    std::optional<std::int64_t> contextID;

    friend bool operator==(const QuickJudgmentPoint&, const QuickJudgmentPoint&) = default;
};

// Recorded time that quick judgments gave to a context before the analysis turned it into
// activities. The span's end is after its start.
struct ProvisionalPiece {
    std::int64_t contextID = 0;
    TimeSpan span;

    friend bool operator==(const ProvisionalPiece&, const ProvisionalPiece&) = default;
};

namespace ProvisionalSpans {

// Each point with a context stands for it from its time to the next point's time (the last one
// to the latest frame, or nothing without one); that span is clipped to the window from the
// later of the window's start and `analyzedUntil` to the window's end and cut to the recorded
// intervals (sorted by start). A piece that meets the previous piece of the same context extends
// it. Points must be in time order; the result is.
std::vector<ProvisionalPiece> pieces(std::span<const QuickJudgmentPoint> points, std::optional<Date> analyzedUntil,
    std::optional<Date> latestFrame, std::span<const DateInterval> recorded, DateInterval window);

} // namespace ProvisionalSpans

} // namespace quorvel
