#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "ContextCore/Day/ProvisionalSpans.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::ContextSpentTime {

// How the store totals the time spent in contexts over their whole life. Each activity is
// measured from the frames around it, and the store keeps the measurement once it is final: once
// a frame was captured at least 120 s after the activity's end.

struct Activity {
    std::int64_t contextID = 0;
    Date start;
    Date end;
    double seconds = 0; // recorded seconds between start and end
    bool isFinal = false;

    // Measures an activity from the frame times of `frameRange(start, end)` (ascending) and the
    // newest frame time of the whole store.
    static Activity measured(std::int64_t contextID, Date start, Date end, std::span<const Date> frameTimes,
        std::optional<Date> latestFrame);

    // A final activity with the same context, start and end can stand in for a new measurement.
    bool canReuse(std::int64_t contextID, Date start, Date end) const;

    friend bool operator==(const Activity&, const Activity&) = default;
};

// The frame times to read for one activity: 120 s either side of it.
DateInterval frameRange(Date start, Date end);

// Recorded seconds of [from, to) given the frame times around it.
double recordedSeconds(Date from, Date to, std::span<const Date> frameTimes);

// The frame times to read for the provisional pieces: from 120 s before the earlier of
// `analyzedUntil` and the latest frame, to the latest frame; none without a latest frame.
std::optional<DateInterval> frameWindow(std::optional<Date> analyzedUntil, std::optional<Date> latestFrame);

// The provisional pieces of the time after `analyzedUntil`, cut to the recorded intervals of the
// frame window's frame times.
std::vector<ProvisionalPiece> provisionalPieces(std::span<const QuickJudgmentPoint> judgments,
    std::optional<Date> analyzedUntil, std::optional<Date> latestFrame, std::span<const Date> frameTimes);

// Seconds per requested context: every requested id (0 when it has no time), plus the seconds of
// its activities and the lengths of its pieces.
std::map<std::int64_t, double> totals(const std::set<std::int64_t>& contextIDs, std::span<const Activity> activities,
    std::span<const ProvisionalPiece> provisional);

} // namespace quorvel::ContextSpentTime
