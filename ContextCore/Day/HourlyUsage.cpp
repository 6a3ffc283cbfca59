#include "ContextCore/Day/HourlyUsage.hpp"

#include "ContextCore/Day/RecordedTime.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::HourlyUsage {

namespace {

constexpr double secondsPerHour = 3600;

// The first instant at or after `from` whose wall-clock minute and second are 0 under the given
// offset from UTC.
Date nextWholeHour(Date from, int offset, bool inclusive)
{
    const double local = from.secondsSince1970() + offset;
    double wholeHour = std::floor(local / secondsPerHour) * secondsPerHour;
    if (wholeHour < local || !inclusive)
        wholeHour += secondsPerHour;
    return Date(wholeHour - offset);
}

// The next instant after `cursor` whose minute and second are 0 on the calendar's clock. Where a
// clock change comes first, a whole hour that the clock skips is taken by the first instant after
// the gap (a change from 02:00 to 02:30 starts hour 2 at the change); otherwise the clock after
// the change decides, so a repeated whole hour counts at each of its occurrences.
Date nextHourStart(Date cursor, const AppCalendar& calendar)
{
    const int offset = calendar.secondsFromGMT(cursor);
    const Date candidate = nextWholeHour(cursor, offset, false);
    const std::optional<Date> change = calendar.nextDaylightSavingTimeTransition(cursor);
    if (!change || *change > candidate)
        return candidate;
    const int offsetAfter = calendar.secondsFromGMT(*change);
    const double wallTime = candidate.secondsSince1970() + offset;
    const double wallTimeAfterChange = change->secondsSince1970() + offsetAfter;
    if (wallTime < wallTimeAfterChange)
        return *change;
    return nextWholeHour(*change, offsetAfter, true);
}

} // namespace

std::vector<Slot> slots(Date dayStart, const AppCalendar& calendar)
{
    const Date dayEnd = calendar.adding(AppCalendar::Component::day, 1, dayStart);
    std::vector<Slot> result;
    for (Date cursor = dayStart; cursor < dayEnd;) {
        const Date end = std::min(nextHourStart(cursor, calendar), dayEnd);
        result.push_back({ calendar.component(AppCalendar::Component::hour, cursor), cursor, end });
        cursor = end;
    }
    return result;
}

std::vector<Hour> hours(
    std::span<const Span> spans, std::span<const DateInterval> recorded, Date dayStart, const AppCalendar& calendar)
{
    std::vector<Hour> result(24);
    for (int hour = 0; hour < 24; ++hour)
        result[hour].hour = hour;
    for (const Slot& slot : slots(dayStart, calendar)) {
        if (slot.hour < 0 || slot.hour > 23)
            continue;
        Hour& hour = result[slot.hour];
        for (const Span& span : spans) {
            if (!(span.start < slot.end && span.end > slot.start))
                continue;
            const Date from = std::max(slot.start, span.start);
            const Date to = std::min(slot.end, span.end);
            if (!(to > from))
                continue;
            const double seconds = RecordedTime::overlapSeconds(from, to, recorded);
            (span.isUnproductive ? hour.unproductive : hour.productive) += seconds;
        }
    }
    return result;
}

int axisTopMinutes(std::span<const double> seconds)
{
    if (seconds.empty())
        return 10;
    const double largest = *std::max_element(seconds.begin(), seconds.end());
    const double top = std::ceil(largest / 60 / 10) * 10;
    return top > 10 ? static_cast<int>(top) : 10;
}

} // namespace quorvel::HourlyUsage
