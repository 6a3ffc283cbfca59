#include "SharedUI/Charts/DayAverageChart.hpp"

#include <cmath>

#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/DateTextFormat.hpp"
#include "SharedUI/Charts/TimeScale.hpp"

namespace quorvel {

std::optional<double> DayAverageChart::average(std::size_t index) const
{
    if (index >= slots.size() || index >= days.size())
        return std::nullopt;
    const auto& day = slots[index].dayValue();
    if (slots[index].kind() != OpenContextAverage::Slot::Kind::day || !day || !(day->seconds > 0))
        return std::nullopt;
    return day->countSeconds / day->seconds;
}

int DayAverageChart::top() const
{
    std::vector<double> averages;
    for (std::size_t index = 0; index < days.size(); ++index) {
        if (const auto value = average(index))
            averages.push_back(*value);
    }
    return OpenContextAverage::chartTop(averages, budget);
}

std::optional<int> DayAverageChart::shownIndex() const
{
    return hover ? hover : previewHover;
}

std::string DayAverageChart::weekday(std::size_t index) const
{
    return DateTextFormat("ccc", calendar, localeIdentifier(language)).text(days.at(index));
}

std::optional<std::string> DayAverageChart::hoverText(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size() || static_cast<std::size_t>(index) >= days.size())
        return std::nullopt;
    const auto& slot = slots[static_cast<std::size_t>(index)];
    if (slot.kind() != OpenContextAverage::Slot::Kind::day || !slot.dayValue())
        return std::nullopt;
    const Date date = days[static_cast<std::size_t>(index)];
    const std::string dateText = std::to_string(calendar.component(AppCalendar::Component::month, date)) + "/"
        + std::to_string(calendar.component(AppCalendar::Component::day, date));
    const std::string day = weekday(static_cast<std::size_t>(index));
    const auto& values = *slot.dayValue();
    if (values.seconds > 0 && values.peak) {
        return localizedString(LocalizedStringResource("statsAverageHover",
                                   { dateText, day, OpenContextAverage::oneDecimal(values.countSeconds / values.seconds),
                                       std::int64_t { *values.peak } }),
            language);
    }
    return localizedString(LocalizedStringResource("statsAverageHoverNoRecords", { dateText, day }), language);
}

DayAverageChart::Drawing DayAverageChart::draw(Size size, const TextMeasure& measure) const
{
    Drawing drawing;
    const int topCount = top();
    auto labels = ChartFrame::countLabels(openContextAxisValues(topCount));
    drawing.bounds = { 0, 0, size.width, size.height };
    drawing.plot = ChartFrame::plot(drawing.bounds, labels, measure);
    const Rect& plot = drawing.plot;
    const ValueScale counts { 0, static_cast<double>(topCount), plot.y, plot.height };
    for (AxisLabel& label : labels)
        label.position = counts.y(label.position);
    drawing.countLabels = std::move(labels);

    const double band = days.empty() ? 0 : plot.width / static_cast<double>(days.size());
    const auto centre = [&](std::size_t index) { return plot.x + band * (static_cast<double>(index) + 0.5); };
    const std::optional<int> shown = shownIndex();
    for (std::size_t index = 0; index < days.size(); ++index) {
        const bool isSelected = days[index] == selected;
        drawing.dayLabels.push_back({ centre(index), weekday(index), isSelected });
        const auto value = average(index);
        if (!value)
            continue;
        const double width = band * barWidthRatio;
        const double y = counts.y(*value);
        const bool opaque = isSelected || (shown && *shown == static_cast<int>(index));
        drawing.bars.push_back({ static_cast<int>(index), { centre(index) - width / 2, y, width, plot.maxY() - y },
            OpenContextAverage::isAboveBudget(*value, budget) ? ColorToken::overBudget : ColorToken::productive,
            opaque ? 1.0 : fadedOpacity });
        if (isSelected && !shown) {
            const std::string text = OpenContextAverage::oneDecimal(*value);
            const double textWidth = measure(text, TextStyle::caption2Semibold);
            const double height = ChartFrame::lineHeight(TextStyle::caption2Semibold);
            drawing.averageLabel = ChartChip { { centre(index) - textWidth / 2, y - 2 - height, textWidth, height }, text };
        }
    }

    drawing.budgetY = counts.y(budget);
    const std::string budgetText
        = localizedString(LocalizedStringResource("openContextChartBudget", { std::int64_t { budget } }), language);
    const double labelHeight = ChartFrame::lineHeight(TextStyle::caption2);
    drawing.budgetLabel = { { plot.x, drawing.budgetY - 1 - labelHeight, measure(budgetText, TextStyle::caption2), labelHeight },
        budgetText };

    if (shown) {
        if (auto text = hoverText(*shown)) {
            std::string description = *text;
            drawing.marker = ChartFrame::hoverMarker(centre(static_cast<std::size_t>(*shown)), std::move(*text),
                std::move(description), plot, drawing.bounds, measure);
        }
    }
    return drawing;
}

void DayAverageChart::trackHover(Point location, Size size, const TextMeasure& measure)
{
    trackHover(location, ChartFrame::plot({ 0, 0, size.width, size.height }, ChartFrame::countLabels(openContextAxisValues(top())), measure));
}

void DayAverageChart::trackHover(Point location, const Rect& plot)
{
    if (days.empty() || location.x < plot.x || !(location.x < plot.maxX()))
        return;
    const double band = plot.width / static_cast<double>(days.size());
    hover = static_cast<int>(std::floor((location.x - plot.x) / band));
}

} // namespace quorvel
