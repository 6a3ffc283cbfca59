#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Json.hpp"
#include "QuorvelMCP/ContextResults.hpp"
#include "QuorvelMCP/FlagResults.hpp"

namespace quorvel {

// The result records of get_context and list_activities: a day's work in whole minutes. Times
// are internet date-time texts, the records' own, not cut to the day.

struct AppSiteItem {
    std::string name;
    std::string kind; // "app" or "site"
    std::int64_t minutes = 0;

    Json json() const;
    friend bool operator==(const AppSiteItem&, const AppSiteItem&) = default;
};

struct WindowTitleItem {
    std::string title;
    std::int64_t minutes = 0;

    Json json() const;
    friend bool operator==(const WindowTitleItem&, const WindowTitleItem&) = default;
};

struct ActivityItem {
    std::int64_t id = 0;
    std::string startAt;
    std::string endAt;
    std::string text;
    std::optional<std::int64_t> contextId;
    std::optional<std::int64_t> sessionId;
    std::vector<AppSiteItem> appsSites;
    std::optional<std::string> app; // the logged app, only while no app or site time was measured
    std::vector<WindowTitleItem> windowTitles; // at most five

    Json json() const;
    friend bool operator==(const ActivityItem&, const ActivityItem&) = default;
};

struct SessionDetail {
    std::int64_t id = 0;
    std::string name;
    std::string startAt;
    std::string endAt;
    std::int64_t spentMinutes = 0;
    std::optional<FlagInfo> flag;
    std::vector<AppSiteItem> appsSites;

    Json json() const;
    friend bool operator==(const SessionDetail&, const SessionDetail&) = default;
};

// get_context.
struct ContextDetail {
    ContextItem context;
    std::optional<FlagInfo> flag;
    std::string date; // YYYY-MM-DD
    std::int64_t spentMinutes = 0; // provisional time included
    std::vector<SessionDetail> sessions;
    std::vector<ActivityItem> activities;
    std::vector<AppSiteItem> appsSites;

    Json json() const;
};

// list_activities: one page of a day's activities, and how many the day has.
struct ActivityList {
    std::string date;
    std::vector<ActivityItem> activities;
    std::int64_t total = 0;

    Json json() const;
};

} // namespace quorvel
