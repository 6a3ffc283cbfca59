#include "SharedUI/Charts/StatsProductivityToggles.hpp"

#include <algorithm>

namespace quorvel {

StatsProductivityToggles::Layout StatsProductivityToggles::layout(const TextMeasure& measure) const
{
    Layout layout;
    double x = 0;
    for (const ContextProductivity productivity : { ContextProductivity::productive, ContextProductivity::unproductive }) {
        Toggle toggle;
        toggle.productivity = productivity;
        toggle.isOn = OpenCloseCounts::includes(selection, productivity);
        toggle.text = title(productivity, language);
        const double textWidth = measure(toggle.text, TextStyle::caption);
        const double width = inset + squareSide + squareGap + textWidth + inset;
        toggle.frame = { x, 0, width, height };
        toggle.square = { x + inset, (height - squareSide) / 2, squareSide, squareSide };
        toggle.title = { toggle.square.maxX() + squareGap, 0, textWidth, height };
        x += width + spacing;
        layout.toggles.push_back(std::move(toggle));
    }
    layout.size = { std::max(0.0, x - spacing), height };
    return layout;
}

std::optional<ContextProductivity> StatsProductivityToggles::toggleAt(Point location, const TextMeasure& measure) const
{
    for (const Toggle& toggle : layout(measure).toggles) {
        const Rect& frame = toggle.frame;
        if (location.x >= frame.x && location.x < frame.maxX() && location.y >= frame.y && location.y < frame.maxY())
            return toggle.productivity;
    }
    return std::nullopt;
}

OpenCloseCounts::Selection StatsProductivityToggles::tapped(ContextProductivity productivity) const
{
    return OpenCloseCounts::toggled(selection, productivity);
}

} // namespace quorvel
