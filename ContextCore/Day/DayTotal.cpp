#include "ContextCore/Day/DayTotal.hpp"

#include "ContextCore/Day/RecordedTime.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvel::DayTotal {

std::vector<Slice> Split::slices() const
{
    std::vector<Slice> result { { Kind::productive, productive }, { Kind::overBudget, overBudget },
        { Kind::unproductive, unproductive }, { Kind::other, other } };
    if (remaining)
        result.push_back({ Kind::remaining, *remaining });
    return result;
}

Split split(double productive, double overBudget, double unproductive, Date start, Date end, Date now)
{
    const bool isToday = now >= start && now < end;
    const double elapsed = (isToday ? now : end).secondsSince(start);
    Split result;
    result.productive = std::max(productive - overBudget, 0.0);
    result.overBudget = overBudget;
    result.unproductive = unproductive;
    result.other = std::max(elapsed - productive - unproductive, 0.0);
    if (isToday)
        result.remaining = end.secondsSince(now);
    return result;
}

Split split(std::span<const HourlyUsage::Hour> hours, std::span<const HourlyUsage::Span> spans,
    std::span<const DateInterval> recorded, std::span<const OpenContextHistory::Record> openCounts, int budget, Date start,
    Date end, Date now)
{
    double productive = 0;
    double unproductive = 0;
    for (const HourlyUsage::Hour& hour : hours) {
        productive += hour.productive;
        unproductive += hour.unproductive;
    }
    return split(productive, overBudget(spans, recorded, openCounts, budget, end), unproductive, start, end, now);
}

double overBudget(std::span<const HourlyUsage::Span> spans, std::span<const DateInterval> recorded,
    std::span<const OpenContextHistory::Record> openCounts, int budget, Date end)
{
    double total = 0;
    for (std::size_t index = 0; index < openCounts.size(); ++index) {
        if (budget >= openCounts[index].counts.productive)
            continue;
        const Date from = openCounts[index].time;
        const Date to = index + 1 < openCounts.size() ? std::min(openCounts[index + 1].time, end) : end;
        for (const HourlyUsage::Span& span : spans) {
            if (span.isUnproductive)
                continue;
            const Date pieceStart = std::max(span.start, from);
            const Date pieceEnd = std::min(span.end, to);
            if (pieceEnd > pieceStart)
                total += RecordedTime::overlapSeconds(pieceStart, pieceEnd, recorded);
        }
    }
    return total;
}

std::optional<Kind> kind(Point point, Size size, std::span<const Slice> slices)
{
    std::vector<Slice> kept;
    double total = 0;
    for (const Slice& slice : slices) {
        if (slice.seconds > 0) {
            kept.push_back(slice);
            total += slice.seconds;
        }
    }
    const double dx = point.x - size.width / 2;
    const double dy = point.y - size.height / 2;
    if (kept.empty() || std::hypot(dx, dy) > std::min(size.width, size.height) / 2)
        return std::nullopt;
    double angle = std::atan2(dx, -dy);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    double position = angle / (2 * std::numbers::pi) * total;
    for (const Slice& slice : kept) {
        if (position < slice.seconds)
            return slice.kind;
        position -= slice.seconds;
    }
    return kept.back().kind;
}

int percent(double part, double total)
{
    if (!(total > 0))
        return 0;
    return static_cast<int>(std::lround(part / total * 100));
}

} // namespace quorvel::DayTotal
