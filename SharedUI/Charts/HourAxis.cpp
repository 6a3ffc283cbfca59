#include "SharedUI/Charts/HourAxis.hpp"

#include <algorithm>

#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel::HourAxis {

std::optional<Date> hourStart(int hour, Date dayStart, const AppCalendar& calendar)
{
    for (const HourlyUsage::Slot& slot : HourlyUsage::slots(dayStart, calendar)) {
        if (slot.hour == hour)
            return slot.start;
    }
    return std::nullopt;
}

std::vector<Mark> marks(Date lower, Date upper, int step, const AppCalendar& calendar)
{
    std::vector<Mark> result;
    std::vector<bool> seen(24, false);
    for (const HourlyUsage::Slot& slot : HourlyUsage::slots(calendar.startOfDay(lower), calendar)) {
        if (slot.hour < 0 || slot.hour > 23 || slot.hour % step != 0 || seen[slot.hour])
            continue;
        seen[slot.hour] = true;
        if (slot.start < upper)
            result.push_back({ slot.start, slot.hour });
    }
    return result;
}

std::string label(int hour, AppLanguage::Resolved language)
{
    return localizedString(LocalizedStringResource("hourOClock24", { std::to_string(hour) }), language);
}

double labelWidth(AppLanguage::Resolved language, const TextMeasure& measure)
{
    double widest = 0;
    for (int hour = 0; hour < 24; hour += 3)
        widest = std::max(widest, measure(label(hour, language), TextStyle::caption2));
    return widest;
}

std::vector<AxisLabel> labels(const TimeScale& scale, const AppCalendar& calendar, AppLanguage::Resolved language,
    const TextMeasure& measure)
{
    const int step = OpenContextHistory::hourLabelStride(scale.width, labelWidth(language, measure));
    std::vector<AxisLabel> result;
    for (const Mark& mark : marks(scale.lower, scale.upper, step, calendar)) {
        if (mark.date < scale.lower) // a range may start after midnight
            continue;
        std::string text = label(mark.hour, language);
        // Centred on its hour, but never reaching left of the plot: the chart's edge would cut it.
        const double x = std::max(scale.x(mark.date), scale.left + measure(text, TextStyle::caption2) / 2);
        result.push_back({ x, std::move(text) });
    }
    return result;
}

} // namespace quorvel::HourAxis
