#include "QuorvelHelper/Monitor/ContextMonitorChartRow.hpp"

#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

    bool shownUnlessOff(const UserDefaults& defaults, std::string_view key)
    {
        return defaults.object(key) ? defaults.boolean(key) : true;
    }

    std::vector<DateInterval> intervals(const std::vector<TimeSpan>& spans)
    {
        std::vector<DateInterval> result;
        result.reserve(spans.size());
        for (const TimeSpan& span : spans)
            result.push_back({ span.start, span.end });
        return result;
    }

} // namespace

ContextMonitorChartRow::Flags ContextMonitorChartRow::Flags::read(const UserDefaults& defaults)
{
    namespace Keys = ContextSettings::Keys;
    return { shownUnlessOff(defaults, Keys::monitorShowsOpenContexts), shownUnlessOff(defaults, Keys::monitorShowsHourly),
        shownUnlessOff(defaults, Keys::monitorShowsDayShare) };
}

ContextMonitorChartRow ContextMonitorChartRow::make(const Inputs& inputs)
{
    const AppCalendar& calendar = inputs.calendar;
    const Date dayStart = calendar.startOfDay(inputs.now);
    const Date dayEnd = calendar.adding(AppCalendar::Component::day, 1, dayStart);
    const auto& spans = inputs.workTime.spans;
    const auto recorded = intervals(inputs.workTime.recorded);
    auto hours = HourlyUsage::hours(spans, recorded, dayStart, calendar);

    auto slices
        = DayTotal::split(hours, spans, recorded, inputs.openCounts, inputs.budget, dayStart, dayEnd, inputs.now).slices();
    OpenContextChart openCount { .current = inputs.productiveCount,
        .budget = inputs.budget,
        .records = inputs.openCounts,
        .workSegments = OpenContextHistory::workSegments(spans, recorded, inputs.openCounts, inputs.now, calendar),
        .now = inputs.now,
        .rangeStart = dayStart,
        .rangeEnd = dayEnd,
        .calendar = calendar,
        .language = inputs.language };
    HourlyUsageChart hourly { .hours = std::move(hours), .dayStart = dayStart, .dayEnd = dayEnd, .calendar = calendar,
        .language = inputs.language };
    return { .shows = inputs.shows,
        .slices = std::move(slices),
        .dayLength = dayEnd.secondsSince(dayStart),
        .openCount = std::move(openCount),
        .hourly = std::move(hourly) };
}

double ContextMonitorChartRow::listWidth(double legendWidth) const
{
    const int cards = chartCardCount() + (shows.dayTotal ? 1 : 0);
    double width = chartCardCount() * chartCardMinimumWidth + (cards > 1 ? (cards - 1) * spacing : 0);
    if (shows.dayTotal)
        width += legendWidth + 2 * cardHorizontalPadding;
    return width;
}

} // namespace quorvel
