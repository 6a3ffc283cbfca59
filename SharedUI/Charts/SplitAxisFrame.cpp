#include "SharedUI/Charts/SplitAxisFrame.hpp"

#include <utility>

#include "SharedUI/Charts/HourAxis.hpp"

namespace quorvel {

SplitAxisFrame SplitAxisFrame::make(Size size, std::vector<AxisLabel> valueLabels, int top, int bottom, Date dayStart,
    Date dayEnd, const AppCalendar& calendar, AppLanguage::Resolved language, const TextMeasure& measure)
{
    SplitAxisFrame frame;
    frame.bounds = { 0, 0, size.width, size.height };
    frame.plot = ChartFrame::plot(frame.bounds, valueLabels, measure);
    frame.time = { dayStart, dayEnd, frame.plot.x, frame.plot.width };
    frame.values = { -static_cast<double>(bottom), static_cast<double>(top), frame.plot.y, frame.plot.height };
    for (AxisLabel& label : valueLabels)
        label.position = frame.values.y(label.position);
    frame.valueLabels = std::move(valueLabels);
    frame.hourLabels = HourAxis::labels(frame.time, calendar, language, measure);
    frame.zeroY = frame.values.y(0);
    return frame;
}

} // namespace quorvel
