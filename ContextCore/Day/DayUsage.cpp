#include "ContextCore/Day/DayUsage.hpp"

#include "ContextCore/Day/RecordedTime.hpp"

#include <algorithm>

namespace quorvel {

namespace {

std::vector<DateInterval> recordedIntervals(const DaySnapshot& snapshot)
{
    if (snapshot.recordedIntervals)
        return *snapshot.recordedIntervals;
    std::vector<Date> frameTimes;
    frameTimes.reserve(snapshot.frames.size());
    for (const auto& frame : snapshot.frames)
        frameTimes.push_back(frame.time);
    return RecordedTime::intervals(frameTimes, RecordedTime::defaultGap);
}

double recordedSeconds(const ActivityRecord& activity, std::span<const DateInterval> recorded, Date from, Date to)
{
    return RecordedTime::overlapSeconds(std::max(from, activity.start), std::min(to, activity.end), recorded);
}

} // namespace

double DayUsage::recordedSeconds(
    std::span<const ActivityRecord> activities, std::span<const DateInterval> recorded, Date from, Date to)
{
    double total = 0;
    for (const ActivityRecord& activity : activities)
        total += quorvel::recordedSeconds(activity, recorded, from, to);
    return total;
}

bool DayUsage::isOrderedByFirstSeen(std::int64_t first, std::int64_t second, const std::map<std::int64_t, Date>& firstSeen)
{
    const Date firstDate = firstSeen.at(first);
    const Date secondDate = firstSeen.at(second);
    return firstDate == secondDate ? first < second : firstDate < secondDate;
}

DayUsage::DayUsage(const DaySnapshot& snapshot, Date start, Date end, const AppCalendar& calendar)
    : recorded(recordedIntervals(snapshot))
    , provisional(ProvisionalSpans::pieces(
          snapshot.judgments, snapshot.analyzedUntil, snapshot.latestFrame, recorded, DateInterval { start, end }))
{
    std::map<std::int64_t, Date> firstSeen;
    std::map<std::int64_t, double> activitySeconds;
    for (const ActivityRecord& activity : snapshot.activities) {
        const double seconds = quorvel::recordedSeconds(activity, recorded, start, end);
        if (!activity.contextID) {
            unassignedSeconds += seconds;
            continue;
        }
        firstSeen.try_emplace(*activity.contextID, activity.start);
        activitySeconds[*activity.contextID] += seconds;
    }
    for (const ProvisionalPiece& piece : provisional) {
        provisionalSeconds[piece.contextID] += piece.span.duration();
        const auto [entry, inserted] = firstSeen.try_emplace(piece.contextID, piece.span.start);
        if (!inserted)
            entry->second = std::min(entry->second, piece.span.start);
    }

    contextIDs.reserve(firstSeen.size());
    for (const auto& [id, date] : firstSeen)
        contextIDs.push_back(id);
    std::sort(contextIDs.begin(), contextIDs.end(),
        [&](std::int64_t first, std::int64_t second) { return isOrderedByFirstSeen(first, second, firstSeen); });
    for (const std::int64_t id : contextIDs) {
        const auto activity = activitySeconds.find(id);
        const auto pieces = provisionalSeconds.find(id);
        contextSeconds[id] = (activity == activitySeconds.end() ? 0.0 : activity->second)
            + (pieces == provisionalSeconds.end() ? 0.0 : pieces->second);
    }

    workSpans = snapshot.workSpans(provisional);
    hours = HourlyUsage::hours(workSpans, recorded, start, calendar);
}

} // namespace quorvel
