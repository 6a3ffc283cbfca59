#include <algorithm>
#include <map>
#include <span>

#include "ContextCore/Day/ProvisionalSpans.hpp"
#include "ContextCore/Day/RecordedTime.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"

namespace quorvel {

namespace {

using Day = AppCalendar::Component;

// Frames at most this far apart count as continuous recording.
constexpr double recordingGap = 120;

struct WorkParts {
    std::vector<HourlyUsage::Span> spans;
    std::vector<DateInterval> recorded;
};

// The work spans of [from, to) from its activities and its provisional judgments, and its
// recorded intervals from the frame times.
WorkParts workParts(ContextStore& store, Date from, Date to, std::span<const Date> frameTimes)
{
    DaySnapshot snapshot;
    store.fillActivities(snapshot, from, to);
    store.fillAnalysisState(snapshot, from, to);
    WorkParts parts { {}, RecordedTime::intervals(frameTimes, recordingGap) };
    const auto pieces = ProvisionalSpans::pieces(
        snapshot.judgments, snapshot.analyzedUntil, snapshot.latestFrame, parts.recorded, DateInterval { from, to });
    parts.spans = snapshot.workSpans(pieces);
    return parts;
}

// Recorded intervals of frame times grouped by calendar day, so that each day's recording ends
// at its own midnight: a frame exactly at a day's start counts for the day before as well.
std::vector<DateInterval> recordedByDay(const std::vector<Date>& frameTimes, const AppCalendar& calendar)
{
    std::map<Date, std::vector<Date>> buckets;
    for (const Date time : frameTimes) {
        const Date dayStart = calendar.startOfDay(time);
        buckets[dayStart].push_back(time);
        if (time == dayStart)
            buckets[calendar.adding(Day::day, -1, dayStart)].push_back(time);
    }
    std::vector<DateInterval> intervals;
    for (const auto& [dayStart, times] : buckets) {
        const auto dayIntervals = RecordedTime::intervals(times, recordingGap);
        intervals.insert(intervals.end(), dayIntervals.begin(), dayIntervals.end());
    }
    std::ranges::stable_sort(intervals, {}, &DateInterval::start);
    return intervals;
}

} // namespace

WorkTime ContextStore::workTime(Date from, Date to)
{
    const auto lock = locked();
    return workTimeFromFrames(from, to, frameTimes(from, to));
}

WorkTime ContextStore::workTimeFromFrames(Date from, Date to, const std::vector<Date>& frameTimes)
{
    const auto lock = locked();
    WorkParts parts = workParts(*this, from, to, frameTimes);
    WorkTime work { std::move(parts.spans), {} };
    work.recorded.reserve(parts.recorded.size());
    for (const DateInterval& interval : parts.recorded)
        work.recorded.push_back(TimeSpan { interval.start, interval.end });
    return work;
}

std::vector<OpenContextAverage::Day> ContextStore::openContextAverages(
    const std::vector<Date>& dayStarts, Date now, const AppCalendar& calendar)
{
    const auto lock = locked();
    std::vector<OpenContextAverage::Day> days;
    days.reserve(dayStarts.size());
    for (const Date start : dayStarts) {
        const Date end = calendar.adding(Day::day, 1, start);
        const std::vector<Date> times = frameTimes(start, end);
        const WorkParts parts = workParts(*this, start, end, times);
        const auto counts = openContextCounts(start, end); // from the counts in force at the start
        const std::optional<Date> lastFrame = times.empty() ? std::nullopt : std::optional(times.back());
        days.push_back(OpenContextAverage::day(counts, parts.spans, parts.recorded, lastFrame, end, now, calendar));
    }
    return days;
}

std::set<std::int64_t> ContextStore::activeContextIDs(Date from, Date to, const AppCalendar& calendar)
{
    const auto lock = locked();
    const auto stored = connection().query(
        "SELECT DISTINCT context_id FROM activities WHERE end_at > ? AND start_at < ? AND context_id IS NOT NULL",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) },
        [](const SQLiteConnection::Row& row) { return row.int64(0); });
    std::set<std::int64_t> ids(stored.begin(), stored.end());

    DaySnapshot snapshot;
    fillAnalysisState(snapshot, from, to);
    if (snapshot.judgments.empty())
        return ids;

    const Date start = std::max(from, snapshot.analyzedUntil.value_or(from));
    const Date frameStart = std::max(start.adding(-recordingGap), from);
    const auto recorded = recordedByDay(frameTimes(frameStart, to), calendar);
    for (const ProvisionalPiece& piece : ProvisionalSpans::pieces(
             snapshot.judgments, snapshot.analyzedUntil, snapshot.latestFrame, recorded, DateInterval { from, to }))
        ids.insert(piece.contextID);
    return ids;
}

} // namespace quorvel
