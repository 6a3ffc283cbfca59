#include "SharedUI/Charts/OpenContextChart.hpp"

#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/HourAxis.hpp"
#include "SharedUI/Charts/TimeScale.hpp"

namespace quorvel {

namespace {

Rect insetBounds(Size size, bool hasChip)
{
    const double inset = hasChip ? OpenContextChart::chipInset : 0;
    return { inset, 0, std::max(0.0, size.width - inset), size.height };
}

} // namespace

std::vector<OpenContextHistory::Point> OpenContextChart::points() const
{
    return OpenContextHistory::points(
        records, [](const OpenContextHistory::Counts& counts) { return counts.productive; }, now, calendar);
}

int OpenContextChart::countTop() const
{
    return OpenContextHistory::chartTop(records, current.value_or(0), budget, now, calendar);
}

std::optional<Date> OpenContextChart::shownTime() const
{
    return hover ? hover : previewHover;
}

OpenContextChart::Drawing OpenContextChart::draw(Size size, const TextMeasure& measure) const
{
    Drawing drawing;
    const int top = countTop();
    std::vector<AxisLabel> labels = ChartFrame::countLabels(openContextAxisValues(top));
    drawing.bounds = insetBounds(size, current.has_value());
    drawing.plot = ChartFrame::plot(drawing.bounds, labels, measure);
    const Rect& plot = drawing.plot;
    const TimeScale time { rangeStart, rangeEnd, plot.x, plot.width };
    const ValueScale count { 0, static_cast<double>(top), plot.y, plot.height };

    for (AxisLabel& label : labels)
        label.position = count.y(label.position);
    drawing.countLabels = std::move(labels);
    drawing.hourLabels = HourAxis::labels(time, calendar, language, measure);

    for (const auto& segment : workSegments) {
        const double x0 = time.x(segment.start);
        drawing.bands.push_back({ { x0, plot.y, time.x(segment.end) - x0, plot.height },
            segment.isUnproductive ? ColorToken::unproductiveSoft : ColorToken::productiveSoft });
    }

    const auto line = points();
    for (std::size_t index = 0; index < line.size(); ++index) {
        const double x = time.x(line[index].time);
        const double y = count.y(line[index].count);
        if (index > 0 && drawing.line.back().y != y)
            drawing.line.push_back({ x, drawing.line.back().y });
        drawing.line.push_back({ x, y });
    }
    drawing.switchY = count.y(budget + switchAbove);

    drawing.budgetY = count.y(budget);
    const std::string budgetText = localizedString(LocalizedStringResource("openContextChartBudget", { std::int64_t { budget } }), language);
    const double labelHeight = ChartFrame::lineHeight(TextStyle::caption2);
    drawing.budgetLabel = { { plot.x, drawing.budgetY - 1 - labelHeight, measure(budgetText, TextStyle::caption2), labelHeight },
        budgetText };

    if (const auto shown = shownTime()) {
        if (const auto value = OpenContextHistory::count(*shown, line)) {
            const std::string clock = DayText::clockText(*shown, calendar);
            std::string text = localizedString(
                LocalizedStringResource("openContextChartHover", { clock, std::int64_t { *value } }), language);
            std::string description = localizedString("chartTime", language) + " " + clock + ", "
                + localizedString("chartOpenContexts", language) + " " + std::to_string(*value);
            drawing.marker = ChartFrame::hoverMarker(
                time.x(*shown), std::move(text), std::move(description), plot, drawing.bounds, measure);
        }
    }

    if (current) {
        const std::string text = std::to_string(*current) + "/" + std::to_string(budget);
        const double width = measure(text, TextStyle::subheadlineSemibold) + 16;
        const double height = ChartFrame::lineHeight(TextStyle::subheadlineSemibold) + 4;
        const Point centre { plot.x - chipInset / 2, plot.y + plot.height / 2 };
        const bool over = *current > budget;
        drawing.countChip = CountChip { { { centre.x - width / 2, centre.y - height / 2, width, height }, text },
            over ? ColorToken::overBudgetInk : ColorToken::secondaryLabel,
            over ? ColorToken::overBudgetSoft : ColorToken::neutralFill };
    }
    return drawing;
}

Rect OpenContextChart::plotFrame(Size size, const TextMeasure& measure) const
{
    return ChartFrame::plot(insetBounds(size, current.has_value()), ChartFrame::countLabels(openContextAxisValues(countTop())), measure);
}

void OpenContextChart::trackHover(Point location, Size size, const TextMeasure& measure)
{
    trackHover(location, plotFrame(size, measure));
}

void OpenContextChart::trackHover(Point location, const Rect& plot)
{
    hover = TimeScale { rangeStart, rangeEnd, plot.x, plot.width }.date(location.x);
}

} // namespace quorvel
