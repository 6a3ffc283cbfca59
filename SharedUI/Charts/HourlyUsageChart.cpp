#include "SharedUI/Charts/HourlyUsageChart.hpp"

#include <cstdlib>

#include "ContextCore/Day/FlowBarTotals.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/HourAxis.hpp"
#include "SharedUI/Charts/SplitAxisFrame.hpp"

namespace quorvel {

namespace {

template <typename Field>
int axisMinutes(const std::vector<HourlyUsage::Hour>& hours, Field field)
{
    std::vector<double> seconds;
    seconds.reserve(hours.size());
    for (const auto& hour : hours)
        seconds.push_back(hour.*field);
    return HourlyUsage::axisTopMinutes(seconds);
}

std::vector<AxisLabel> minuteLabels(int top, int bottom, AppLanguage::Resolved language)
{
    std::vector<AxisLabel> labels;
    for (int value : splitAxisValues(top, bottom)) {
        labels.push_back({ static_cast<double>(value),
            localizedString(LocalizedStringResource("durationMinutes", { std::int64_t { std::abs(value) } }), language) });
    }
    return labels;
}

} // namespace

int HourlyUsageChart::top() const
{
    return axisMinutes(hours, &HourlyUsage::Hour::productive);
}

int HourlyUsageChart::bottom() const
{
    return axisMinutes(hours, &HourlyUsage::Hour::unproductive);
}

Date HourlyUsageChart::hourStart(int hour) const
{
    return HourAxis::hourStart(hour, dayStart, calendar).value_or(dayStart);
}

std::optional<HourlyUsage::Hour> HourlyUsageChart::shownHour() const
{
    const std::optional<Date> shown = hover ? hover : previewHover;
    if (!shown || *shown < dayStart || !(*shown < dayEnd))
        return std::nullopt;
    const int hour = calendar.component(AppCalendar::Component::hour, *shown);
    for (const auto& entry : hours) {
        if (entry.hour == hour) {
            if (entry.productive > 0 || entry.unproductive > 0)
                return entry;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

HourlyUsageChart::Drawing HourlyUsageChart::draw(Size size, const TextMeasure& measure) const
{
    Drawing drawing;
    const int topMinutes = top();
    const int bottomMinutes = bottom();
    auto frame = SplitAxisFrame::make(size, minuteLabels(topMinutes, bottomMinutes, language), topMinutes,
        bottomMinutes, dayStart, dayEnd, calendar, language, measure);
    drawing.bounds = frame.bounds;
    drawing.plot = frame.plot;
    drawing.minuteLabels = std::move(frame.valueLabels);
    drawing.hourLabels = std::move(frame.hourLabels);
    drawing.zeroY = frame.zeroY;
    const Rect& plot = drawing.plot;
    const TimeScale& time = frame.time;
    const ValueScale& minutes = frame.values;
    drawing.bars.reserve(hours.size() * 2);
    for (const auto& entry : hours) {
        const Date start = hourStart(entry.hour);
        const double x0 = time.x(start.adding(barStart));
        const double width = time.x(start.adding(barEnd)) - x0;
        const double up = minutes.y(entry.productive / 60);
        const double down = minutes.y(entry.unproductive / -60);
        drawing.bars.push_back({ { x0, up, width, drawing.zeroY - up }, ColorToken::productive });
        drawing.bars.push_back({ { x0, drawing.zeroY, width, down - drawing.zeroY }, ColorToken::unproductive });
    }

    if (const auto entry = shownHour()) {
        const std::string productive = FlowBarTotals::durationText(entry->productive, language);
        const std::string unproductive = FlowBarTotals::durationText(entry->unproductive, language);
        std::string text = localizedString(
            LocalizedStringResource("statsHourlyHover", { std::to_string(entry->hour), productive, unproductive }), language);
        std::string description = localizedString("contextProductivityProductive", language) + " " + productive + ", "
            + localizedString("contextProductivityUnproductive", language) + " " + unproductive;
        drawing.marker = ChartFrame::hoverMarker(time.x(hourStart(entry->hour).adding(1800)), std::move(text),
            std::move(description), plot, drawing.bounds, measure);
    }
    return drawing;
}

void HourlyUsageChart::trackHover(Point location, Size size, const TextMeasure& measure)
{
    trackHover(location, ChartFrame::plot({ 0, 0, size.width, size.height }, minuteLabels(top(), bottom(), language), measure));
}

void HourlyUsageChart::trackHover(Point location, const Rect& plot)
{
    hover = TimeScale { dayStart, dayEnd, plot.x, plot.width }.date(location.x);
}

} // namespace quorvel
