#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Day/ProvisionalSpans.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

// The usage of one day: recorded seconds per context in order of first appearance, time without
// a context, and time per hour. Time counts only inside the range and the recorded intervals.
struct DayUsage {
    std::vector<DateInterval> recorded; // sorted, not overlapping
    std::vector<ProvisionalPiece> provisional;
    std::map<std::int64_t, double> provisionalSeconds;
    std::vector<std::int64_t> contextIDs; // every context with an activity or a piece, first seen first
    std::map<std::int64_t, double> contextSeconds; // recorded activity seconds plus provisional seconds
    double unassignedSeconds = 0; // recorded seconds of activities without a context
    std::vector<HourlyUsage::Span> workSpans;
    std::vector<HourlyUsage::Hour> hours; // the 24 hours of the calendar day beginning at `start`

    DayUsage(const DaySnapshot& snapshot, Date start, Date end, const AppCalendar& calendar);

    // Recorded seconds of the activities inside [from, to); overlapping activities each count.
    static double recordedSeconds(
        std::span<const ActivityRecord> activities, std::span<const DateInterval> recorded, Date from, Date to);

    // Earlier first sighting first, then the smaller id; both ids must be in the map.
    static bool isOrderedByFirstSeen(std::int64_t first, std::int64_t second, const std::map<std::int64_t, Date>& firstSeen);
};

} // namespace quorvel
