#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Sync/Registration+Records.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::RecordedTime {

// The longest pause between two frames that still belongs to one recorded interval.
inline constexpr double defaultGap = 120;

// Runs of frame times (ascending) whose pauses are at most `maxGap` seconds, each from its first
// to its last frame. A run of one frame, or of frames at one instant, records nothing.
std::vector<DateInterval> intervals(std::span<const Date> frameTimes, double maxGap = defaultGap);

// Seconds of [from, to) that the intervals (sorted by start) cover; 0 when `to` is not after `from`.
double overlapSeconds(Date from, Date to, std::span<const DateInterval> intervals);

// The day's recorded time as the sync upload sends it, with the default gap; none when the
// frames form no interval. Times are cut to whole seconds before they become milliseconds.
std::optional<Registration::RecordedDay> wireIntervals(std::span<const Date> frameTimes);

} // namespace quorvel::RecordedTime
