#pragma once

#include <optional>
#include <vector>

#include "ContextCore/Registration+Records.hpp"
#include "ContextCore/TimeSpan.hpp"

namespace quorvel {

// Recorded time from the capture times of frames: frames at most `maxGap` apart form one
// recorded interval, which ends at its last frame.
namespace RecordedTime {

inline constexpr double defaultGap = 120;

// Frame times in ascending order → the recorded intervals, in order and not overlapping. A run
// of one frame (or of frames at one instant) gives no interval.
std::vector<TimeSpan> intervals(const std::vector<Date>& frameTimes, double maxGap = defaultGap);

// Seconds of [from, to] that the intervals (sorted by start) cover; 0 when `to` is not after
// `from`.
double overlapSeconds(Date from, Date to, const std::vector<TimeSpan>& intervals);

// One day's frame times (ascending) as the upload record of the day: intervals with the
// default gap and the last frame, in whole seconds × 1000. Nothing when there is no interval.
std::optional<Registration::RecordedDay> wireIntervals(const std::vector<Date>& frameTimes);

} // namespace RecordedTime

} // namespace quorvel
