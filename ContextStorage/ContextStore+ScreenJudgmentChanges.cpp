#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

// The context itself and the contexts merged directly into it.
constexpr std::string_view contextAndMerged = "SELECT id FROM contexts WHERE id = ? OR merged_into = ?";

const std::string& userEditedQuery()
{
    static const std::string text = [] {
        std::string sql = "SELECT 1 WHERE EXISTS (\n    SELECT 1 FROM contexts WHERE id IN (" + std::string(contextAndMerged)
            + ") AND (name_set_by_user = 1 OR project_set_by_user = 1)\n)";
        for (const char* table :
            { "context_notes", "context_flags", "session_flags", "productivity_corrections", "project_corrections" })
            sql += " OR EXISTS (SELECT 1 FROM " + std::string(table) + " WHERE context_id IN (" + std::string(contextAndMerged)
                + "))";
        return sql;
    }();
    return text;
}

std::optional<std::int64_t> targetID(const ScreenJudgment::Target& target, std::optional<std::int64_t> createdContextID)
{
    if (const auto* existing = std::get_if<ScreenJudgment::Existing>(&target))
        return existing->id;
    return createdContextID;
}

} // namespace

std::optional<std::int64_t> ContextStore::applyScreenJudgmentChanges(const ScreenJudgment& judgment,
    std::optional<std::int64_t> createdContextID, const ScreenJudgmentRow& row, std::optional<std::int64_t> contextID)
{
    const auto lock = locked();
    std::vector<ScreenJudgment::Move> moves;
    for (const ScreenJudgment::Move& move : judgment.moves) {
        if (move.judgmentID != row.unmovable)
            moves.push_back(move);
    }
    ScreenMoves moved = applyScreenMoves(moves, createdContextID);

    if (judgment.gathersSubjectScreens && createdContextID && row.id && row.subjectSince && judgment.newContext
        && judgment.newContext->stage == ContextStage::subject)
        gatherSubjectScreens(*row.subjectSince, *createdContextID, *row.id, moved);

    std::map<std::int64_t, StatusTiming::State> priorStates;
    for (const ScreenJudgment::Merge& merge : judgment.merges) {
        const auto keep = resolvedContext(merge.keep);
        if (!keep)
            continue;
        std::vector<std::int64_t> members;
        for (const std::int64_t id : merge.merged) {
            const auto state = statusState(id);
            if (!state || !state->isPinned)
                members.push_back(id);
        }
        if (members.empty())
            continue;
        for (const auto& [id, state] : applyMerges({ { keep->id, members, "", "" } }))
            priorStates.emplace(id, state);
    }

    std::vector<ScreenChange> changes;
    for (const ScreenJudgment::Change& change : judgment.changes) {
        if (const auto id = targetID(change.context, createdContextID))
            changes.push_back({ *id, change.name, change.about, change.latest, change.projectID });
    }
    applyScreenChanges(changes);

    if (contextID) {
        const auto resolved = resolvedContext(*contextID);
        contextID = resolved ? std::optional(resolved->id) : std::nullopt;
    }

    for (const std::int64_t destination : moved.destinationContexts) {
        if (destination == contextID)
            continue;
        if (const auto resolved = resolvedContext(destination))
            refreshLastActivity(resolved->id);
    }

    for (const std::int64_t source : moved.sourceContexts) {
        const auto record = context(source);
        if (!record)
            continue;
        if (hasRow("SELECT 1 WHERE EXISTS (SELECT 1 FROM quick_judgments WHERE context_id = ?)\n"
                   "    OR EXISTS (SELECT 1 FROM activities WHERE context_id = ?)",
                { source, source })) {
            refreshLastActivity(source);
            continue;
        }
        // An emptied context goes only when the models made it and the user never touched it.
        if (!record->isDetected || record->isPinned || isUserEdited(source))
            continue;
        deleteContextRows(source);
    }

    refreshStatuses(priorStates);
    return contextID;
}

ContextStore::ScreenMoves ContextStore::applyScreenMoves(
    const std::vector<ScreenJudgment::Move>& moves, std::optional<std::int64_t> createdContextID)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    ScreenMoves result;
    for (const ScreenJudgment::Move& move : moves) {
        if (result.movedJudgments.contains(move.judgmentID))
            continue;
        std::optional<std::int64_t> destination;
        if (const auto* existing = std::get_if<ScreenJudgment::Existing>(&move.to)) {
            if (const auto resolved = resolvedContext(existing->id))
                destination = resolved->id;
        } else {
            destination = createdContextID;
        }
        if (!destination)
            continue;

        const auto rows = db.query("SELECT context_id FROM quick_judgments WHERE id = ? AND guess_broad IS NOT NULL "
                                   "AND corrected_from IS NULL",
            { move.judgmentID }, [](const Row& row) { return row.optionalInt64(0); });
        if (rows.empty())
            continue;
        const std::optional<std::int64_t> current = rows.front();
        if (current == destination)
            continue;
        if (current) {
            if (const auto state = statusState(*current); state && state->isPinned)
                continue;
        }
        db.run("UPDATE quick_judgments SET context_id = ? WHERE id = ?", { *destination, move.judgmentID });
        result.movedJudgments.insert(move.judgmentID);
        result.destinationContexts.insert(*destination);
        if (current)
            result.sourceContexts.insert(*current);
    }
    return result;
}

void ContextStore::gatherSubjectScreens(
    Date subjectStart, std::int64_t createdContextID, std::int64_t judgmentID, ScreenMoves& moves)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    const auto rows = db.query(
        "SELECT q.id, q.context_id FROM quick_judgments q JOIN contexts c ON c.id = q.context_id\n"
        "WHERE q.subject_since = ? AND q.id != ? AND q.corrected_from IS NULL AND q.guess_broad IS NOT NULL\n"
        "    AND c.stage = ? AND c.pinned = 0 AND c.merged_into IS NULL",
        { SQLiteValues::seconds(subjectStart), judgmentID, std::string(rawValue(ContextStage::broad)) },
        [](const Row& row) { return std::pair(row.int64(0), row.int64(1)); });
    for (const auto& [id, former] : rows) {
        if (moves.movedJudgments.contains(id))
            continue;
        db.run("UPDATE quick_judgments SET context_id = ? WHERE id = ?", { createdContextID, id });
        moves.movedJudgments.insert(id);
        moves.sourceContexts.insert(former);
    }
}

bool ContextStore::isUserEdited(std::int64_t contextID)
{
    return hasRow(userEditedQuery(), std::vector<SQLiteConnection::Value>(12, contextID));
}

} // namespace quorvel
