#include <algorithm>
#include <array>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

// The tables whose rows of a deleted context go with it, in the order they are emptied. Flags
// are not among them: the delete trigger on `contexts` removes them.
constexpr std::array<const char*, 8> deletedContextTables {
    "activities",
    "sessions",
    "context_notes",
    "productivity_corrections",
    "project_corrections",
    "quiet_open_contexts",
    "manual_contexts_awaiting_consolidation",
    "context_status_changes",
};

std::int64_t readInt64(const Row& row)
{
    return row.int64(0);
}

} // namespace

std::optional<std::int64_t> ContextStore::merge(std::int64_t sourceID, std::int64_t targetID)
{
    if (sourceID == targetID)
        return std::nullopt;
    return transaction([&](Transaction& transaction) -> std::optional<std::int64_t> {
        SQLiteConnection& db = connection();
        const auto live = db.query(
            "SELECT COUNT(*) FROM contexts WHERE id IN (?, ?) AND merged_into IS NULL", { sourceID, targetID }, readInt64);
        if (live.empty() || live.front() != 2)
            return std::nullopt;
        const PriorStates priorStates = mergeContexts({ sourceID }, targetID);
        refreshStatuses(priorStates);
        db.run("INSERT OR IGNORE INTO quiet_open_contexts (context_id) VALUES (?)", { targetID });
        transaction.markChanged();
        return targetID;
    });
}

ContextStore::PriorStates ContextStore::mergeContexts(const std::vector<std::int64_t>& sourceIDs, std::int64_t targetID)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    const auto targetAssignment = projectAssignment(targetID);
    std::vector<ProjectRules::Assignment> sourceAssignments;
    for (const std::int64_t sourceID : sourceIDs) {
        if (const auto assignment = projectAssignment(sourceID))
            sourceAssignments.push_back(*assignment);
    }

    std::vector<StatusTiming::MergedContext> merging;
    for (const std::int64_t sourceID : sourceIDs) {
        if (auto info = mergedContextInfo(sourceID))
            merging.push_back(std::move(*info));
        const auto bestReturn = db.query("SELECT a.id FROM contexts c JOIN activities a ON a.id = c.return_activity_id "
                                         "AND a.context_id = c.id\n"
                                         "WHERE c.id IN (?, ?) ORDER BY a.end_at DESC, a.id DESC LIMIT 1",
            { targetID, sourceID }, readInt64);
        db.run("UPDATE activities SET context_id = ? WHERE context_id = ?", { targetID, sourceID });
        db.run("UPDATE contexts SET return_activity_id = ? WHERE id = ?",
            { SQLiteValues::optionalInt64(
                  bestReturn.empty() ? std::nullopt : std::optional<std::int64_t>(bestReturn.front())),
                targetID });
        db.run("UPDATE sessions SET context_id = ? WHERE context_id = ?", { targetID, sourceID });
        db.run("UPDATE quick_judgments SET context_id = ? WHERE context_id = ?", { targetID, sourceID });
        db.run("UPDATE context_notes SET context_id = ? WHERE context_id = ?", { targetID, sourceID });
        db.run("UPDATE contexts SET merged_into = ? WHERE id = ? OR merged_into = ?", { targetID, sourceID, sourceID });
        db.run("DELETE FROM manual_contexts_awaiting_consolidation WHERE context_id = ?", { sourceID });
    }

    PriorStates priorStates;
    if (const auto targetState = statusState(targetID)) {
        const StatusTiming::MergeOutcome outcome = StatusTiming::mergedState(*targetState, merging, now_());
        if (outcome.state != *targetState)
            writeStatusState(outcome.state, targetID);
        if (outcome.previous)
            priorStates.emplace(targetID, *outcome.previous);
    }

    if (!sourceIDs.empty()) {
        db.run("UPDATE contexts SET created_at = MIN(created_at, COALESCE((SELECT MIN(created_at) FROM contexts c\n"
               "WHERE c.id IN "
                + IdList::sqlList({ sourceIDs.begin(), sourceIDs.end() }) + "), created_at)) WHERE id = ?",
            { targetID });
    }

    if (targetAssignment) {
        const ProjectRules::Assignment merged = ProjectRules::mergedAssignment(*targetAssignment, sourceAssignments);
        if (merged != *targetAssignment) {
            db.run("UPDATE contexts SET project_id = ?, project_set_by_user = ? WHERE id = ?",
                { SQLiteValues::optionalInt64(merged.projectID), SQLiteValues::flag(merged.isSetByUser), targetID });
        }
    }
    refreshLastActivity(targetID);
    return priorStates;
}

std::optional<StatusTiming::MergedContext> ContextStore::mergedContextInfo(std::int64_t id)
{
    const auto lock = locked();
    const auto state = statusState(id);
    if (!state)
        return std::nullopt;
    const auto userCreated
        = connection().query("SELECT detected = 0 FROM contexts WHERE id = ?", { id }, readInt64);
    StatusTiming::MergedContext info;
    info.state = *state;
    info.latestActivityStart = queryDate("SELECT MAX(start_at) FROM activities WHERE context_id = ?", id);
    info.latestJudgment = queryDate("SELECT MAX(judged_at) FROM quick_judgments WHERE context_id = ?", id);
    if (currentContextID() == id)
        info.currentFrame = lastCaptureTime();
    info.isUserCreated = !userCreated.empty() && userCreated.front() != 0;
    return info;
}

void ContextStore::deleteContext(std::int64_t id)
{
    transaction([&](Transaction& transaction) {
        if (!deleteContextRows(id).empty())
            transaction.markChanged();
    });
}

std::vector<std::int64_t> ContextStore::deleteContextRows(std::int64_t id)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    const auto ids = db.query(
        "SELECT id FROM contexts WHERE (id = ? AND merged_into IS NULL) OR merged_into = ?", { id, id }, readInt64);
    if (ids.empty())
        return ids;
    for (const std::int64_t contextID : ids) {
        db.run("UPDATE contexts SET return_activity_id = NULL WHERE return_activity_id IN "
               "(SELECT id FROM activities WHERE context_id = ?)",
            { contextID });
        for (const char* table : deletedContextTables)
            db.run("DELETE FROM " + std::string(table) + " WHERE context_id = ?", { contextID });
        db.run("UPDATE quick_judgments SET context_id = NULL WHERE context_id = ?", { contextID });
        db.run("DELETE FROM contexts WHERE id = ?", { contextID });
    }
    const std::int64_t maxID = *std::ranges::max_element(ids);
    const std::int64_t highest = stateInt64(StateKeys::highestDeletedContext()).value_or(maxID);
    setStateValue(StateKeys::highestDeletedContext(), std::max(highest, maxID));
    return ids;
}

} // namespace quorvel
