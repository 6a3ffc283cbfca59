#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/ActivityRecord.hpp"
#include "ContextCore/AppRecord.hpp"
#include "ContextCore/AppSiteUsage.hpp"
#include "ContextCore/ContextRecord.hpp"
#include "ContextCore/HostRecord.hpp"
#include "ContextCore/HourlyUsage.hpp"
#include "ContextCore/OpenCloseCounts.hpp"
#include "ContextCore/OpenContextHistory.hpp"
#include "ContextCore/ProvisionalSpans.hpp"
#include "ContextCore/SessionRecord.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

// Everything the day views and the day tools need about one time window, normally a calendar
// day, loaded from the store in one go. A default snapshot is empty.
struct DaySnapshot {
    // Unmerged contexts of the window's activities and provisional judgments. An activity may
    // name a context missing here (merged or deleted).
    std::map<std::int64_t, ContextRecord> contexts;
    std::map<std::int64_t, SessionRecord> sessions;
    std::vector<ActivityRecord> activities; // overlapping the window, by start, then id
    std::vector<AppSiteUsage::Frame> frames; // by capture time, then frame id
    std::map<std::int64_t, AppRecord> apps;
    std::map<std::int64_t, HostRecord> hosts;
    std::vector<QuickJudgmentPoint> judgments; // in time order
    std::optional<Date> analyzedUntil; // the latest activity end of the whole store
    std::optional<Date> latestFrame; // the newest frame of the whole store
    // From the last record at or before the window's start, oldest first.
    std::vector<OpenContextHistory::Record> openCounts;
    std::vector<OpenCloseCounts::Change> statusChanges; // oldest first
    std::map<std::int64_t, std::string> contextFlags; // flag reasons of flagged contexts
    std::map<std::int64_t, std::string> sessionFlags;
    // Sorted and not overlapping; when absent the recorded time comes from `frames`.
    std::optional<std::vector<DateInterval>> recordedIntervals;
    std::optional<std::map<std::int64_t, std::vector<AppSiteUsage::Entry>>> activityAppSites;

    // The display name of an app (its bundle identifier while the name is unknown) or a host;
    // empty for an id the snapshot does not hold.
    std::string name(const AppSiteUsage::Item& item) const;

    // One span per activity, then per piece, whose context the snapshot holds, marked
    // unproductive by that context. Neither clipped nor merged.
    std::vector<HourlyUsage::Span> workSpans(std::span<const ProvisionalPiece> provisional) const;
};

} // namespace quorvel
