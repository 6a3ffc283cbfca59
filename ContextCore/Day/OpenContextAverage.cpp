#include "ContextCore/Day/OpenContextAverage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvel::OpenContextAverage {

namespace {

double shownValue(double value) { return std::round(value * 10) / 10; }

} // namespace

std::optional<double> Day::average() const
{
    if (!(seconds > 0))
        return std::nullopt;
    return countSeconds / seconds;
}

Day day(std::span<const OpenContextHistory::Record> records, std::span<const HourlyUsage::Span> spans,
    std::span<const DateInterval> recorded, std::optional<Date> lastFrame, Date dayEnd, Date now,
    const AppCalendar& calendar)
{
    const Date end = OpenContextHistory::chartEnd(records, lastFrame, dayEnd, now, calendar);
    return dayTotals(records, OpenContextHistory::workSegments(spans, recorded, records, end, calendar));
}

Day dayTotals(std::span<const OpenContextHistory::Record> records,
    std::span<const OpenContextHistory::WorkSegment> segments)
{
    Day result;
    for (const auto& segment : segments) {
        if (segment.isUnproductive)
            continue;
        for (std::size_t index = 0; index < records.size(); ++index) {
            const Date from = std::max(segment.start, records[index].time);
            const Date to = index + 1 < records.size() ? std::min(segment.end, records[index + 1].time) : segment.end;
            if (!(from < to))
                continue;
            const double seconds = to.secondsSince(from);
            result.countSeconds += records[index].counts.productive * seconds;
            result.seconds += seconds;
        }
    }
    for (const auto& record : records)
        result.peak = std::max(result.peak.value_or(record.counts.productive), record.counts.productive);
    return result;
}

std::optional<double> average(std::span<const Day> days)
{
    double seconds = 0;
    double countSeconds = 0;
    for (const Day& day : days) {
        seconds += day.seconds;
        countSeconds += day.countSeconds;
    }
    if (!(seconds > 0))
        return std::nullopt;
    return countSeconds / seconds;
}

std::vector<Date> weekDays(Date containing, const AppCalendar& calendar)
{
    using Component = AppCalendar::Component;
    const Date start = calendar.startOfDay(containing);
    const int weekday = calendar.component(Component::weekday, start);
    const Date first = calendar.adding(Component::day, 1 - weekday, start);
    std::vector<Date> days;
    for (int offset = 0; offset < 7; ++offset)
        days.push_back(calendar.adding(Component::day, offset, first));
    return days;
}

std::string oneDecimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", shownValue(value));
    return buffer;
}

bool isAboveBudget(double value, int budget) { return shownValue(value) > budget; }

int chartTop(std::span<const double> values, int budget)
{
    const double largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    return std::max(static_cast<int>(std::ceil(largest)), budget) + 1;
}

} // namespace quorvel::OpenContextAverage
