#include "SharedUI/Charts/ChartFrame.hpp"

#include <algorithm>
#include <cstdlib>

namespace quorvel::ChartFrame {

std::vector<AxisLabel> countLabels(const std::vector<int>& values)
{
    std::vector<AxisLabel> labels;
    labels.reserve(values.size());
    for (const int value : values)
        labels.push_back({ static_cast<double>(value), std::to_string(std::abs(value)) });
    return labels;
}

double lineHeight(TextStyle style)
{
    switch (style) {
    case TextStyle::caption2:
    case TextStyle::caption2Semibold:
        return 11;
    case TextStyle::subheadline:
    case TextStyle::subheadlineSemibold:
        return 14;
    case TextStyle::title3Semibold:
        return 19;
    default:
        return 16;
    }
}

Rect plot(const Rect& bounds, const std::vector<AxisLabel>& valueLabels, const TextMeasure& measure)
{
    double labelWidth = 0;
    for (const AxisLabel& label : valueLabels)
        labelWidth = std::max(labelWidth, measure(label.text, TextStyle::caption2));
    const double line = lineHeight(TextStyle::caption2);
    const double top = line / 2;
    const double width = std::max(0.0, bounds.width - labelWidth - labelGap);
    const double height = std::max(0.0, bounds.height - top - line - labelGap);
    return { bounds.x, bounds.y + top, width, height };
}

HoverMarker hoverMarker(double x, std::string text, std::string description, const Rect& plot, const Rect& bounds,
    const TextMeasure& measure)
{
    const double width = measure(text, TextStyle::caption2Semibold) + 12;
    const double height = lineHeight(TextStyle::caption2Semibold) + 4;
    const double left = std::clamp(x - width / 2, bounds.x, std::max(bounds.x, bounds.maxX() - width));
    const double top = std::clamp(plot.y - height, bounds.y, std::max(bounds.y, bounds.maxY() - height));
    return { x, { { left, top, width, height }, std::move(text) }, std::move(description) };
}

} // namespace quorvel::ChartFrame
