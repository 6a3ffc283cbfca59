#include "ContextCore/Analysis/ConsolidationRules.hpp"
#include "ContextCore/Records/ContextNameRules.hpp"
#include "ContextCore/Records/IssueKeys.hpp"
#include "ContextCore/Records/ProjectRules.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextCore/Records/TimeSpan.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

std::set<std::int64_t> correctedContexts(SQLiteConnection& db)
{
    const auto ids = db.query("SELECT DISTINCT COALESCE(s.merged_into, s.id) FROM productivity_corrections pc "
                              "JOIN contexts s ON s.id = pc.context_id",
        {}, [](const Row& row) { return row.int64(0); });
    return { ids.begin(), ids.end() };
}

ConsolidationRules::MergeMember mergeMember(
    const ContextRecord& context, const std::set<std::int64_t>& corrected, std::optional<std::int64_t> current)
{
    return { context.productivity == ContextProductivity::productive, corrected.contains(context.id),
        current == context.id, context.isPinned };
}

} // namespace

ContextStore::PriorStates ContextStore::applyMerges(const std::vector<ConsolidationPlan::Merge>& merges)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    PriorStates priorStates;
    for (const ConsolidationPlan::Merge& entry : merges) {
        const auto kept = context(entry.keep);
        if (!kept)
            continue;
        std::vector<ContextRecord> candidates;
        for (const std::int64_t id : entry.merged) {
            if (id == kept->id)
                continue;
            if (auto candidate = context(id))
                candidates.push_back(std::move(*candidate));
        }
        const auto current = currentContextID();
        const auto corrected = correctedContexts(db);

        std::vector<ConsolidationRules::MergeMember> members;
        for (const ContextRecord& candidate : candidates)
            members.push_back(mergeMember(candidate, corrected, current));
        std::vector<ContextRecord> mergeable;
        for (const std::size_t index : ConsolidationRules::mergeable(mergeMember(*kept, corrected, current), members))
            mergeable.push_back(candidates.at(index));

        std::vector<ProjectRules::Assignment> assignments;
        for (const ContextRecord& candidate : mergeable)
            assignments.push_back({ candidate.projectID, candidate.isProjectSetByUser });
        std::vector<std::int64_t> mergedIDs;
        std::vector<ContextNameRules::Name> mergedNames;
        for (const std::size_t index : ProjectRules::indicesSharingProject(kept->projectID, assignments)) {
            mergedIDs.push_back(mergeable.at(index).id);
            mergedNames.push_back(mergeable.at(index).nameState());
        }
        if (mergedIDs.empty())
            continue;

        for (const auto& [id, state] : mergeContexts(mergedIDs, kept->id))
            priorStates.try_emplace(id, state);

        const ContextNameRules::Name chosen = ContextNameRules::chooseName(kept->nameState(), mergedNames, entry.name);
        const std::string& about = entry.name.empty() ? kept->about : entry.about;
        if (chosen == kept->nameState() && about == kept->about)
            continue;
        db.run("UPDATE contexts SET name = ?, about = ?, issue_keys = ?, name_set_by_user = ? WHERE id = ?",
            { chosen.name, about, ContextRecord::issueKeysText(IssueKeys::contextKeys(chosen.name, about)),
                SQLiteValues::flag(chosen.isSetByUser), kept->id });
    }
    return priorStates;
}

void ContextStore::applyLatests(const std::vector<ConsolidationPlan::Latest>& latests)
{
    const auto lock = locked();
    for (const ConsolidationPlan::Latest& entry : latests) {
        if (const auto record = context(entry.contextID))
            connection().run("UPDATE contexts SET latest = ? WHERE id = ?", { entry.latest, record->id });
    }
}

ContextStore::MoveOutcome ContextStore::applyMoves(const std::vector<ConsolidationPlan::Move>& moves)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    MoveOutcome outcome;
    for (const ConsolidationPlan::Move& move : moves) {
        if (move.contextID && !context(*move.contextID))
            continue;
        struct Placement {
            std::optional<std::int64_t> contextID;
            Date start;
        };
        const auto placements = db.query("SELECT context_id, start_at FROM activities WHERE id = ?",
            { move.activityID },
            [](const Row& row) { return Placement { row.optionalInt64(0), SQLiteValues::date(row.int64(1)) }; });
        if (placements.empty() || placements.front().contextID == move.contextID)
            continue;
        const Placement& before = placements.front();
        db.run("UPDATE activities SET context_id = ?, session_id = NULL WHERE id = ?",
            { SQLiteValues::optionalInt64(move.contextID), move.activityID });
        if (move.contextID) {
            outcome.touched.insert(*move.contextID);
            if (const auto state = statusState(*move.contextID)) {
                if (const auto reopened = StatusTiming::reopened(*state, before.start)) {
                    outcome.priorStates.try_emplace(*move.contextID, *state);
                    writeStatusState(*reopened, *move.contextID);
                }
            }
        }
        if (before.contextID)
            outcome.touched.insert(*before.contextID);
    }
    return outcome;
}

void ContextStore::detachSessions(const std::set<std::int64_t>& contextIDs, Date since)
{
    const auto lock = locked();
    for (const std::int64_t id : contextIDs) {
        connection().run("UPDATE activities SET session_id = NULL WHERE context_id = ? AND start_at >= ?",
            { id, SQLiteValues::seconds(since) });
        refreshLastActivity(id);
    }
}

void ContextStore::setLastConsolidation(Date time)
{
    const auto lock = locked();
    setStateValue(StateKeys::lastConsolidation(), time);
}

void ContextStore::applyCloses(const std::vector<ConsolidationPlan::Close>& closes, Date time,
    const std::map<std::int64_t, bool>& wasProductive)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    const auto current = currentContextID();
    for (const ConsolidationPlan::Close& close : closes) {
        const auto record = context(close.contextID);
        if (!record)
            continue;
        const auto productive = wasProductive.find(close.contextID);
        if (productive == wasProductive.end())
            continue;
        const auto state = statusState(record->id);
        if (!state)
            continue;
        const auto spans = db.query("SELECT start_at, end_at FROM activities WHERE id = ? AND context_id = ?",
            { close.activityID, record->id }, [](const Row& row) {
                return TimeSpan { SQLiteValues::date(row.int64(0)), SQLiteValues::date(row.int64(1)) };
            });
        if (spans.empty())
            continue;
        const auto latestJudgment
            = queryDate("SELECT MAX(judged_at) FROM quick_judgments WHERE context_id = ?", record->id);
        const auto latestActivityStart
            = queryDate("SELECT MAX(start_at) FROM activities WHERE context_id = ?", record->id);
        const auto closed = StatusTiming::closedAfterIdle(
            *state, spans.front(), current == record->id, latestJudgment, latestActivityStart, time);
        if (closed)
            saveStatus(record->id, *closed, productive->second);
    }
}

void ContextStore::applyScreenChanges(const std::vector<ScreenChange>& changes)
{
    const auto lock = locked();
    std::vector<ConsolidationPlan::Rename> renames;
    std::vector<ConsolidationPlan::Latest> latests;
    for (const ScreenChange& change : changes) {
        if (change.name)
            renames.push_back({ change.contextID, *change.name, change.about.value_or("") });
        if (change.latest)
            latests.push_back({ change.contextID, *change.latest });
    }
    applyRenames(renames);
    applyLatests(latests);
    for (const ScreenChange& change : changes) {
        if (!change.projectID)
            continue;
        if (const auto record = context(change.contextID))
            assignProjectIfUnset(*change.projectID, record->id);
    }
}

} // namespace quorvel
