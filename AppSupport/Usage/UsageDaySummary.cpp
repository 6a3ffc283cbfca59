#include "AppSupport/Usage/UsageDaySummary.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ContextCore/Day/RecordedTime.hpp"

namespace quorvel::UsageDaySummary {
namespace {

// Seconds as whole minutes, to the nearest with halves away from zero.
std::int64_t roundedMinutes(double seconds)
{
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    const double minutes = std::round(seconds / 60);
    if (std::isnan(minutes))
        return 0;
    return static_cast<std::int64_t>(std::clamp(minutes, -limit, limit));
}

} // namespace

OpenCounts openCounts(DateInterval day, std::span<const OpenContextHistory::Record> records,
    std::span<const DateInterval> recorded, std::int64_t budget)
{
    OpenCounts counts;
    double overBudgetSeconds = 0;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const auto& record = records[index];
        const Date start = std::max(day.start, record.time);
        const Date end = index + 1 < records.size() ? std::min(day.end, records[index + 1].time) : day.end;
        if (!(end > start))
            continue;
        const std::int64_t productive = record.counts.productive;
        counts.maxProductive = std::max(counts.maxProductive, productive);
        counts.maxTotal = std::max(counts.maxTotal, productive + record.counts.unproductive);
        if (productive > budget)
            overBudgetSeconds += RecordedTime::overlapSeconds(start, end, recorded);
    }
    counts.overBudgetMinutes = roundedMinutes(overBudgetSeconds);
    counts.recordedMinutes = roundedMinutes(RecordedTime::overlapSeconds(day.start, day.end, recorded));
    return counts;
}

std::vector<Date> days(Date after, Date now, const AppCalendar& calendar, int maxDays, double delay)
{
    using Component = AppCalendar::Component;
    const auto nextDay = [&calendar](Date dayStart) -> std::optional<Date> {
        try {
            return calendar.adding(Component::day, 1, dayStart);
        } catch (const CalendarError&) {
            return std::nullopt;
        }
    };
    Date todayStart;
    Date current;
    try {
        todayStart = calendar.startOfDay(now);
        const Date earliest = calendar.adding(Component::day, -maxDays, todayStart);
        const Date next = calendar.adding(Component::day, 1, calendar.startOfDay(after));
        current = std::max(earliest, next);
    } catch (const CalendarError&) {
        return {};
    }
    std::vector<Date> result;
    while (current < todayStart) {
        const auto following = nextDay(current);
        if (!following || !(*following > current) || following->adding(delay) > now)
            break;
        result.push_back(current);
        current = *following;
    }
    return result;
}

} // namespace quorvel::UsageDaySummary
