#include "ContextCore/Day/ContextSpentTime.hpp"

#include "ContextCore/Day/RecordedTime.hpp"

#include <algorithm>

namespace quorvel::ContextSpentTime {

namespace {

constexpr double gap = RecordedTime::defaultGap;

Date windowStart(std::optional<Date> analyzedUntil, Date latestFrame)
{
    return std::min(analyzedUntil.value_or(Date::distantPast()), latestFrame);
}

} // namespace

Activity Activity::measured(
    std::int64_t contextID, Date start, Date end, std::span<const Date> frameTimes, std::optional<Date> latestFrame)
{
    return {
        .contextID = contextID,
        .start = start,
        .end = end,
        .seconds = recordedSeconds(start, end, frameTimes),
        .isFinal = latestFrame && *latestFrame >= end.adding(gap),
    };
}

bool Activity::canReuse(std::int64_t otherContextID, Date otherStart, Date otherEnd) const
{
    return isFinal && contextID == otherContextID && start == otherStart && end == otherEnd;
}

DateInterval frameRange(Date start, Date end)
{
    return { start.adding(-gap), end.adding(gap) };
}

double recordedSeconds(Date from, Date to, std::span<const Date> frameTimes)
{
    return RecordedTime::overlapSeconds(from, to, RecordedTime::intervals(frameTimes, gap));
}

std::optional<DateInterval> frameWindow(std::optional<Date> analyzedUntil, std::optional<Date> latestFrame)
{
    if (!latestFrame)
        return std::nullopt;
    return DateInterval { windowStart(analyzedUntil, *latestFrame).adding(-gap), *latestFrame };
}

std::vector<ProvisionalPiece> provisionalPieces(std::span<const QuickJudgmentPoint> judgments,
    std::optional<Date> analyzedUntil, std::optional<Date> latestFrame, std::span<const Date> frameTimes)
{
    if (!latestFrame)
        return {};
    const auto recorded = RecordedTime::intervals(frameTimes, gap);
    const DateInterval window { windowStart(analyzedUntil, *latestFrame), *latestFrame };
    return ProvisionalSpans::pieces(judgments, analyzedUntil, latestFrame, recorded, window);
}

std::map<std::int64_t, double> totals(const std::set<std::int64_t>& contextIDs, std::span<const Activity> activities,
    std::span<const ProvisionalPiece> provisional)
{
    std::map<std::int64_t, double> result;
    for (const std::int64_t id : contextIDs)
        result[id] = 0;
    for (const Activity& activity : activities) {
        if (const auto entry = result.find(activity.contextID); entry != result.end())
            entry->second += activity.seconds;
    }
    for (const ProvisionalPiece& piece : provisional) {
        if (const auto entry = result.find(piece.contextID); entry != result.end())
            entry->second += piece.span.duration();
    }
    return result;
}

} // namespace quorvel::ContextSpentTime
