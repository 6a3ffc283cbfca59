#include "SharedUI/Charts/DayCumulativeContextChart.hpp"

#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "SharedUI/Charts/HourAxis.hpp"
#include "SharedUI/Charts/TimeScale.hpp"

namespace quorvel {

namespace {

int axisTop(const std::vector<OpenCloseCounts::ProductivityPoints>& series)
{
    std::vector<OpenCloseCounts::Point> all;
    for (const auto& line : series)
        all.insert(all.end(), line.points.begin(), line.points.end());
    return OpenCloseCounts::cumulativeAxisTop(all);
}

// The corners of a step line through the points: each total holds until the next point's time.
template <typename Value>
std::vector<Point> steps(const std::vector<OpenCloseCounts::Point>& points, const TimeScale& time,
    const ValueScale& counts, Value value)
{
    std::vector<Point> corners;
    for (std::size_t index = 0; index < points.size(); ++index) {
        const double x = time.x(points[index].time);
        const double y = counts.y(value(points[index]));
        if (index > 0 && corners.back().y != y)
            corners.push_back({ x, corners.back().y });
        corners.push_back({ x, y });
    }
    return corners;
}

} // namespace

std::vector<OpenCloseCounts::ProductivityPoints> DayCumulativeContextChart::series() const
{
    return OpenCloseCounts::cumulativeSeries(changes, selection, dayStart, dayEnd, now);
}

int DayCumulativeContextChart::top() const
{
    return axisTop(series());
}

std::optional<std::vector<OpenCloseText::Count>> DayCumulativeContextChart::shownCounts() const
{
    const std::optional<Date> shown = hover ? hover : previewHover;
    if (!shown)
        return std::nullopt;
    std::vector<OpenCloseText::Count> counts;
    for (const auto& line : series()) {
        const auto point = OpenCloseCounts::point(*shown, line.points);
        if (!point)
            return std::nullopt;
        counts.push_back({ line.productivity, point->opened, point->closed });
    }
    return counts;
}

DayCumulativeContextChart::Drawing DayCumulativeContextChart::draw(Size size, const TextMeasure& measure) const
{
    Drawing drawing;
    const auto lines = series();
    const int topCount = axisTop(lines);
    auto labels = ChartFrame::countLabels(openContextAxisValues(topCount));
    drawing.bounds = { 0, 0, size.width, size.height };
    drawing.plot = ChartFrame::plot(drawing.bounds, labels, measure);
    const Rect& plot = drawing.plot;
    const TimeScale time { dayStart, dayEnd, plot.x, plot.width };
    const ValueScale counts { 0, static_cast<double>(topCount), plot.y, plot.height };
    for (AxisLabel& label : labels)
        label.position = counts.y(label.position);
    drawing.countLabels = std::move(labels);
    drawing.hourLabels = HourAxis::labels(time, calendar, language, measure);

    const auto opened = [](const OpenCloseCounts::Point& point) { return point.opened; };
    const auto closed = [](const OpenCloseCounts::Point& point) { return point.closed; };
    // Unproductive first, so that productive lies on top.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        auto upper = steps(line->points, time, counts, opened);
        const auto lower = steps(line->points, time, counts, closed);
        Band band { line->productivity, upper, OpenCloseText::softColor(line->productivity) };
        band.outline.insert(band.outline.end(), lower.rbegin(), lower.rend());
        drawing.bands.push_back(std::move(band));
    }
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const ColorToken color = OpenCloseText::strongColor(line->productivity);
        drawing.lines.push_back({ line->productivity, ContextStatus::closed, steps(line->points, time, counts, closed),
            color, true });
        drawing.lines.push_back({ line->productivity, ContextStatus::open, steps(line->points, time, counts, opened),
            color, false });
    }

    if (const auto shown = shownCounts()) {
        const Date at = hover ? *hover : *previewHover;
        drawing.marker = OpenCloseText::hover(
            time.x(at), DayText::clockText(at, calendar), *shown, plot, drawing.bounds, language, measure);
    }
    return drawing;
}

void DayCumulativeContextChart::trackHover(Point location, Size size, const TextMeasure& measure)
{
    trackHover(location, ChartFrame::plot({ 0, 0, size.width, size.height }, ChartFrame::countLabels(openContextAxisValues(top())), measure));
}

void DayCumulativeContextChart::trackHover(Point location, const Rect& plot)
{
    hover = TimeScale { dayStart, dayEnd, plot.x, plot.width }.date(location.x);
}

} // namespace quorvel
