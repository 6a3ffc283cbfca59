#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// A label of an axis mark: its position along the axis (x for the time axis, y for the value
// axis) and its text.
struct AxisLabel {
    double position = 0;
    std::string text;

    friend bool operator==(const AxisLabel&, const AxisLabel&) = default;
};

// A one-line text in a rounded fill: the hover chips and the count chip.
struct ChartChip {
    Rect frame;
    std::string text;

    friend bool operator==(const ChartChip&, const ChartChip&) = default;
};

// The vertical rule at a hovered time and its chip above the plot.
struct HoverMarker {
    double x = 0;
    ChartChip chip;
    std::string description; // the hovered mark's values, for accessibility

    friend bool operator==(const HoverMarker&, const HoverMarker&) = default;
};

namespace ChartFrame {

inline constexpr double labelGap = 4; // between the plot and its axis labels

// Labels of count marks at their values (positions still values): each the mark's absolute
// value, so counts drawn below zero read as positive numbers.
std::vector<AxisLabel> countLabels(const std::vector<int>& values);

// The height of one line of text in a style, in points.
double lineHeight(TextStyle style);

// The plot inside a chart's bounds: the value labels on the trailing side, the hour labels
// below, and half a label's height above so the top value label fits.
Rect plot(const Rect& bounds, const std::vector<AxisLabel>& valueLabels, const TextMeasure& measure);

// The hover chip: the text inset 6 by 2, centred on x just above the plot, then moved as needed
// to lie inside the chart's bounds.
HoverMarker hoverMarker(double x, std::string text, std::string description, const Rect& plot, const Rect& bounds,
    const TextMeasure& measure);

} // namespace ChartFrame

} // namespace quorvel
