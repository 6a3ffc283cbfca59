#include <algorithm>

#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

} // namespace

void ContextStore::writeSessionPlan(const std::vector<SessionPlan::NewSession>& newSessions,
    const std::vector<SessionPlan::Assignment>& assignments, const std::map<std::int64_t, std::string>& renamed,
    std::int64_t contextID, const std::vector<std::int64_t>& plannedActivityIDs)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();

    std::vector<std::int64_t> newSessionIDs;
    newSessionIDs.reserve(newSessions.size());
    for (const SessionPlan::NewSession& session : newSessions) {
        db.run("INSERT INTO sessions (context_id, name, boundary_reason, start_at, end_at) VALUES (?, ?, ?, 0, 0)",
            { contextID, session.name, session.reason });
        newSessionIDs.push_back(db.lastInsertRowID());
    }

    for (const SessionPlan::Assignment& assignment : assignments) {
        std::optional<std::int64_t> activityID;
        if (const auto* stored = std::get_if<SessionPlan::ActivityRef::Stored>(&assignment.activity.value))
            activityID = stored->id;
        else if (const std::size_t index = std::get<SessionPlan::ActivityRef::Planned>(assignment.activity.value).index;
                 index < plannedActivityIDs.size())
            activityID = plannedActivityIDs[index];
        if (!activityID)
            continue;

        std::optional<std::int64_t> sessionID;
        if (const auto* existing = std::get_if<SessionPlan::Target::Existing>(&assignment.target.value)) {
            const bool isOwn = !db.query("SELECT 1 FROM sessions WHERE id = ? AND context_id = ?",
                                      { existing->id, contextID }, [](const Row& row) { return row.int64(0); })
                                    .empty();
            if (isOwn)
                sessionID = existing->id;
        } else if (const std::size_t index = std::get<SessionPlan::Target::New>(assignment.target.value).index;
                   index < newSessionIDs.size()) {
            sessionID = newSessionIDs[index];
        }
        if (!sessionID)
            continue;

        db.run("UPDATE activities SET session_id = ? WHERE id = ? AND context_id = ?",
            { *sessionID, *activityID, contextID });
    }

    for (const auto& [sessionID, name] : renamed) {
        if (!name.empty())
            db.run("UPDATE sessions SET name = ? WHERE id = ? AND context_id = ?", { name, sessionID, contextID });
    }
}

void ContextStore::writeStoredSessionPlan(const std::vector<SessionPlan::NewSession>& newSessions,
    const std::vector<SessionPlan::Assignment>& assignments, const std::map<std::int64_t, std::string>& renamed,
    std::int64_t contextID)
{
    // Without planned activity ids every assignment of a planned activity is out of range.
    writeSessionPlan(newSessions, assignments, renamed, contextID, {});
}

std::map<std::int64_t, ContextStore::LatestTimes> ContextStore::latestTimesByContext(
    const std::vector<BatchPlan::Activity>& activities, const std::vector<std::optional<std::int64_t>>& contextIDs)
{
    std::map<std::int64_t, LatestTimes> latest;
    const std::size_t count = std::min(activities.size(), contextIDs.size());
    for (std::size_t index = 0; index < count; ++index) {
        if (!contextIDs[index])
            continue;
        const BatchPlan::Activity& activity = activities[index];
        const auto [entry, isNew]
            = latest.try_emplace(*contextIDs[index], LatestTimes { activity.end, activity.start });
        if (!isNew) {
            entry->second.latestEnd = std::max(entry->second.latestEnd, activity.end);
            entry->second.latestStart = std::max(entry->second.latestStart, activity.start);
        }
    }
    return latest;
}

} // namespace quorvel
