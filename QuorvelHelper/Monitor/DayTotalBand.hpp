#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Day/DayTotal.hpp"

namespace quorvel::DayTotalBand {

// The thin proportional band under the monitor's day total: one segment per slice with seconds,
// in the slices' order, a 1-point gap between segments.

inline constexpr double gap = 1;

// The slices with more than 0 seconds, in their order.
std::vector<DayTotal::Slice> visibleSlices(std::span<const DayTotal::Slice> slices);

// The width of each visible slice's segment in a band `totalWidth` wide; all 0 when no slice has
// seconds.
std::vector<double> segmentWidths(std::span<const DayTotal::Slice> slices, double totalWidth);

// The kind under x (band coordinates): a gap belongs to the segment left of its midpoint, and a
// pointer right of the band to the last segment; none without visible slices.
std::optional<DayTotal::Kind> hoveredKind(
    std::span<const DayTotal::Slice> slices, double x, std::span<const double> widths);

} // namespace quorvel::DayTotalBand
