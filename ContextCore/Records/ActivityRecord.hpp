#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One row of `activities`: what the user did over a span of time, as the activity log of an
// analysis batch put it. The columns batch_id and prompt_version are not part of it.
struct ActivityRecord {
    std::int64_t id = 0;
    Date start;
    Date end;
    std::string app; // the app as the activity log named it
    std::string text;
    std::vector<std::string> clues; // short evidence: window titles, sites, file names
    std::optional<std::int64_t> contextID; // nothing while unlinked
    std::optional<std::int64_t> sessionID; // nothing until sessions are formed
    std::string linkReason;

    // The columns an activity query selects for fromRow, in order, to be followed by
    // " FROM activities" and the query's own conditions.
    static constexpr std::string_view columns
        = "id, start_at, end_at, app, text, clues, context_id, session_id, link_reason";

    // Never fails: clues that are not a JSON array of texts read as none, NULL texts as "".
    static ActivityRecord fromRow(const SQLiteConnection::Row& row);

    friend bool operator==(const ActivityRecord&, const ActivityRecord&) = default;
};

} // namespace quorvel
