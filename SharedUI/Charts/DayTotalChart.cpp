#include "SharedUI/Charts/DayTotalChart.hpp"

namespace quorvel {

std::optional<DayTotal::Kind> DayTotalChart::highlighted() const
{
    if (pieHover)
        return pieHover;
    return rowHover ? rowHover : previewHover;
}

DayTotalLegend DayTotalChart::legend() const
{
    return { slices, dayLength, highlighted(), rowPadding, legendHeight, language };
}

DayTotalChart::Layout DayTotalChart::layout(double width, const TextMeasure& measure) const
{
    Layout result;
    result.legend = legend().layout(measure);
    const Size legendSize = result.legend.size;
    result.sideBySide = pieSide + sideSpacing + legendSize.width <= width;
    if (result.sideBySide) {
        const double height = std::max(pieSide, legendSize.height);
        result.size = { width, height };
        result.pie = { 0, (height - pieSide) / 2, pieSide, pieSide };
        result.legendOrigin = { pieSide + sideSpacing, (height - legendSize.height) / 2 };
    } else {
        result.size = { width, pieSide + stackSpacing + legendSize.height };
        result.pie = { 0, 0, pieSide, pieSide };
        result.legendOrigin = { 0, pieSide + stackSpacing };
    }

    double total = 0;
    for (const auto& slice : slices)
        total += slice.seconds > 0 ? slice.seconds : 0;
    const auto shown = highlighted();
    double angle = 0;
    for (const auto& slice : slices) {
        if (!(slice.seconds > 0))
            continue;
        const double sweep = slice.seconds / total * 360;
        result.sectors.push_back({ slice.kind, angle, sweep, DayTotalSwatch::color(slice.kind),
            !shown || *shown == slice.kind ? 1.0 : DayTotalLegend::faded });
        angle += sweep;
    }
    return result;
}

void DayTotalChart::trackHover(Point location, double width, const TextMeasure& measure)
{
    trackHover(location, layout(width, measure));
}

void DayTotalChart::trackHover(Point location, const Layout& drawn)
{
    const Rect& pie = drawn.pie;
    const bool overPie = location.x >= pie.x && location.x < pie.maxX() && location.y >= pie.y && location.y < pie.maxY();
    pieHover = overPie ? DayTotal::kind({ location.x - pie.x, location.y - pie.y }, pie.size(), slices) : std::nullopt;
    const Rect legendFrame { drawn.legendOrigin.x, drawn.legendOrigin.y, drawn.legend.size.width, drawn.legend.size.height };
    const bool overLegend = location.x >= legendFrame.x && location.x < legendFrame.maxX() && location.y >= legendFrame.y
        && location.y < legendFrame.maxY();
    rowHover = overLegend ? legend().kind(location.y - legendFrame.y) : std::nullopt;
}

void DayTotalChart::endHover()
{
    pieHover.reset();
    rowHover.reset();
}

} // namespace quorvel
