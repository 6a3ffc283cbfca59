#include "SharedUI/Charts/DayOpenCloseChart.hpp"

#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/HourAxis.hpp"
#include "SharedUI/Charts/SplitAxisFrame.hpp"

namespace quorvel {

namespace {

template <typename Field>
int axisEnd(const std::vector<OpenCloseCounts::ProductivityHours>& series, Field field)
{
    std::vector<int> totals(24, 0);
    for (const auto& group : series) {
        for (const auto& hour : group.hours) {
            if (hour.hour >= 0 && hour.hour < 24)
                totals[static_cast<std::size_t>(hour.hour)] += hour.*field;
        }
    }
    return OpenCloseCounts::countAxisTop(totals);
}

} // namespace

std::vector<OpenCloseCounts::ProductivityHours> DayOpenCloseChart::series() const
{
    return OpenCloseCounts::hoursByProductivity(changes, selection, dayStart, calendar);
}

int DayOpenCloseChart::top() const
{
    return axisEnd(series(), &OpenCloseCounts::Hour::opened);
}

int DayOpenCloseChart::bottom() const
{
    return axisEnd(series(), &OpenCloseCounts::Hour::closed);
}

std::vector<int> DayOpenCloseChart::axisValues() const
{
    return splitAxisValues(top(), bottom());
}

std::vector<OpenCloseCounts::Segment> DayOpenCloseChart::segments() const
{
    return OpenCloseCounts::segments(series());
}

Date DayOpenCloseChart::hourStart(int hour) const
{
    return HourAxis::hourStart(hour, dayStart, calendar).value_or(dayStart);
}

std::optional<std::pair<int, std::vector<OpenCloseText::Count>>> DayOpenCloseChart::shownCounts() const
{
    const std::optional<Date> shown = hover ? hover : previewHover;
    if (!shown || *shown < dayStart || !(*shown < dayEnd))
        return std::nullopt;
    const int hour = calendar.component(AppCalendar::Component::hour, *shown);
    std::vector<OpenCloseText::Count> counts;
    bool any = false;
    for (const auto& group : series()) {
        OpenCloseText::Count count { group.productivity, 0, 0 };
        for (const auto& entry : group.hours) {
            if (entry.hour == hour) {
                count.opened = entry.opened;
                count.closed = entry.closed;
            }
        }
        any = any || count.opened > 0 || count.closed > 0;
        counts.push_back(count);
    }
    if (!any)
        return std::nullopt;
    return std::pair { hour, std::move(counts) };
}

DayOpenCloseChart::Drawing DayOpenCloseChart::draw(Size size, const TextMeasure& measure) const
{
    Drawing drawing;
    const auto groups = series();
    const int topCount = axisEnd(groups, &OpenCloseCounts::Hour::opened);
    const int bottomCount = axisEnd(groups, &OpenCloseCounts::Hour::closed);
    auto frame = SplitAxisFrame::make(size, ChartFrame::countLabels(splitAxisValues(topCount, bottomCount)), topCount,
        bottomCount, dayStart, dayEnd, calendar, language, measure);
    drawing.bounds = frame.bounds;
    drawing.plot = frame.plot;
    drawing.countLabels = std::move(frame.valueLabels);
    drawing.hourLabels = std::move(frame.hourLabels);
    drawing.zeroY = frame.zeroY;
    const Rect& plot = drawing.plot;
    const TimeScale& time = frame.time;
    const ValueScale& counts = frame.values;

    for (const auto& segment : OpenCloseCounts::segments(groups)) {
        const Date start = hourStart(segment.hour);
        const double x0 = time.x(start.adding(barStart));
        const double y0 = counts.y(std::max(segment.low, segment.high));
        const double y1 = counts.y(std::min(segment.low, segment.high));
        const ColorToken fill = segment.status == ContextStatus::open ? OpenCloseText::strongColor(segment.productivity)
                                                                      : OpenCloseText::softColor(segment.productivity);
        drawing.bars.push_back({ segment, { x0, y0, time.x(start.adding(barEnd)) - x0, y1 - y0 }, fill });
    }

    if (const auto shown = shownCounts()) {
        const std::string title
            = localizedString(LocalizedStringResource("hourOClock24", { std::to_string(shown->first) }), language);
        drawing.marker = OpenCloseText::hover(time.x(hourStart(shown->first).adding(1800)), title, shown->second, plot,
            drawing.bounds, language, measure);
    }
    return drawing;
}

void DayOpenCloseChart::trackHover(Point location, Size size, const TextMeasure& measure)
{
    trackHover(location, ChartFrame::plot({ 0, 0, size.width, size.height }, ChartFrame::countLabels(axisValues()), measure));
}

void DayOpenCloseChart::trackHover(Point location, const Rect& plot)
{
    hover = TimeScale { dayStart, dayEnd, plot.x, plot.width }.date(location.x);
}

} // namespace quorvel
