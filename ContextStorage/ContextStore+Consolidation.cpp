#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Transaction = SQLiteConnection::Transaction;

} // namespace

std::vector<std::int64_t> ContextStore::applyConsolidationPlan(const ConsolidationPlan& plan, Date since,
    Date consolidatedAt, const std::set<std::int64_t>& manualContextIDs)
{
    return transaction([&](Transaction& transaction) {
        const auto wasProductive = productivityBeforeCloses(plan.closes);
        applyProjectChanges(plan.projectChanges);
        PriorStates priorStates = applyMerges(plan.merges);
        applyRenames(plan.renames);
        applyLatests(plan.latests);
        MoveOutcome moves = applyMoves(plan.moves);
        detachSessions(moves.touched, since);
        cleanUpSessions();
        for (const std::int64_t id : manualContextIDs)
            connection().run("DELETE FROM manual_contexts_awaiting_consolidation WHERE context_id = ?", { id });
        setLastConsolidation(consolidatedAt);
        applyCloses(plan.closes, consolidatedAt, wasProductive);
        priorStates.merge(moves.priorStates); // a context in both keeps the state from the merges
        refreshStatuses(priorStates);
        transaction.markChanged();
        return std::vector<std::int64_t>(moves.touched.begin(), moves.touched.end());
    });
}

std::map<std::int64_t, bool> ContextStore::productivityBeforeCloses(const std::vector<ConsolidationPlan::Close>& closes)
{
    const auto lock = locked();
    std::map<std::int64_t, bool> wasProductive;
    for (const ConsolidationPlan::Close& close : closes) {
        const auto record = resolvedContext(close.contextID);
        wasProductive[close.contextID] = record && record->productivity == ContextProductivity::productive;
    }
    return wasProductive;
}

void ContextStore::applyProjectChanges(const std::vector<ConsolidationPlan::ProjectChange>& changes)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    for (const ConsolidationPlan::ProjectChange& change : changes) {
        const auto record = resolvedContext(change.contextID);
        if (!record || record->id != change.contextID)
            continue;
        if (!change.projectID) {
            db.run("UPDATE contexts SET project_id = NULL WHERE id = ? AND project_set_by_user = 0", { change.contextID });
            continue;
        }
        const auto previous = projectAssignment(change.contextID);
        db.run("UPDATE contexts SET project_id = ? WHERE id = ? AND project_set_by_user = 0\n"
               "AND EXISTS (SELECT 1 FROM projects WHERE id = ?)",
            { *change.projectID, change.contextID, *change.projectID });
        applyProjectProductivity(change.contextID, previous ? previous->projectID : std::nullopt);
    }
}

std::optional<Date> ContextStore::lastConsolidation()
{
    return stateDate(StateKeys::lastConsolidation());
}

} // namespace quorvel
