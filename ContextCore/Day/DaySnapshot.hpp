#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Records/AppRecord.hpp"
#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Day/OpenCloseCounts.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Day/ProvisionalPiece.hpp"
#include "ContextCore/Quick/QuickJudgmentPoint.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

// Everything the day views, the helper's spent times and the MCP day tools need about one window
// of time (normally a calendar day), loaded from the store in one go. A plain value; a default
// snapshot is empty. Keys of the maps equal the ids of their values; `contexts` holds no merged
// context, and an activity may name a context it lacks (merged or deleted).
struct DaySnapshot {
    // Unmerged contexts linked to an activity of the window or resolved from a provisional
    // judgment of it.
    std::map<std::int64_t, ContextRecord> contexts;
    // Sessions that an activity of the window belongs to.
    std::map<std::int64_t, SessionRecord> sessions;
    // Activities overlapping the window, by start, then id.
    std::vector<ActivityRecord> activities;
    // The window's recorded frames, by capture time, then frame id.
    std::vector<AppSiteUsage::Frame> frames;
    // The apps and hosts that `frames` name.
    std::map<std::int64_t, AppRecord> apps;
    std::map<std::int64_t, HostRecord> hosts;
    // Quick judgments over the part of the window not yet analysed, contexts resolved through
    // merges; by time, then judgment id.
    std::vector<QuickJudgmentPoint> judgments;
    // The latest activity end and the newest frame in the whole store.
    std::optional<Date> analyzedUntil;
    std::optional<Date> latestFrame;
    // Open-context counts of the window, by time, led by the record in force at its start when
    // that one lies before it.
    std::vector<OpenContextHistory::Record> openCounts;
    // Opens and closes of unmerged contexts in the window, by time, then event id.
    std::vector<OpenCloseCounts::Change> statusChanges;
    // Flag reasons of every flagged unmerged context and every flagged session of the store.
    std::map<std::int64_t, std::string> contextFlags;
    std::map<std::int64_t, std::string> sessionFlags;
    // Recorded time of the window; the loader leaves it absent (the day layout then derives it
    // from the activities) and a holder may set it.
    std::optional<std::vector<DateInterval>> recordedIntervals;
    // App and site usage per activity id; the loader leaves it absent and a holder may set it.
    std::optional<std::map<std::int64_t, std::vector<AppSiteUsage::Entry>>> activityAppSites;

    // The display name of an app (its name, or its bundle identifier while the name is unknown)
    // or a host of this snapshot; "" for an id it does not hold.
    std::string name(const AppSiteUsage::Item& item) const;

    // One span per activity, then one per provisional piece, each in the given order, for those
    // whose context this snapshot holds; unproductive when that context is. Neither clipped nor
    // merged.
    std::vector<HourlyUsage::Span> workSpans(const std::vector<ProvisionalPiece>& pieces) const;

    friend bool operator==(const DaySnapshot&, const DaySnapshot&) = default;
};

} // namespace quorvel
