#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "Foundation/Geometry.hpp"

// What the timeline rows draw of a context, in row coordinates: x on the day's axis (0 at the
// day's start, 2 points a minute, as the layout gives it), y from the top of the row's 72-point
// band. Periods are tinted bands from 3 to 69 reaching 2 points past each end, holding the bar
// runs; provisional time is a dashed outline; each session that has an app or site shows its
// icon centred on (the session's start, 36).
namespace quorvel::ContextTimeline {

inline constexpr double bandTop = 3;
inline constexpr double bandHeight = 66;
inline constexpr double bandMargin = 2; // past each end of a period
inline constexpr double bandOpacity = 0.3;
inline constexpr double iconCenterY = 36;
inline constexpr double iconSide = 16;
inline constexpr double iconShadowOpacity = 0.35; // times the row's dim
inline constexpr double iconShadowRadius = 0.8;
inline constexpr double draggedDim = 0.28;
inline constexpr int paletteSize = DayContextLayout::paletteSize;

// The context's palette slot on the day (0 to 5): yellow, teal, purple, mint, brown, cyan.
// Slot 0 for a context the layout has none for.
int colorIndex(std::int64_t contextID, const DayContextLayout& layout);
// Whether the day's record of the context is marked unproductive; false without a record.
bool isUnproductive(std::int64_t contextID, const DayContextLayout& layout);
// The opacity factor of a row while a row may be dragged.
double rowDim(std::int64_t contextID, std::optional<std::int64_t> dragging);

// A drawn run (bar, session strip, provisional outline) is one point shorter than its span and
// never narrower than 2.5 points.
double runWidth(double x0, double x1);
Rect bandRect(const DayContextLayout::Period& period);
Rect runRect(double x0, double x1);
Rect iconRect(const DayContextLayout::Chip& chip);
// The session's first app or site, the one its icon shows; none when it has no usage.
const AppSiteUsage::Entry* sessionIcon(std::int64_t sessionID, const DayContextLayout& layout);
// The session's name for tooltips; "" when the day does not hold it.
std::string sessionName(std::int64_t sessionID, const DayContextLayout& layout);

// Whether a point in row coordinates lies on a band, a provisional outline or a drawn icon.
bool rowContains(const DayContextLayout::Row& row, const DayContextLayout& layout, Point point);

} // namespace quorvel::ContextTimeline
