#include <algorithm>

#include "ContextCore/Records/ContextNameRules.hpp"
#include "ContextCore/Records/IssueKeys.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;
using ReferenceMap = std::map<PlanContextRef, std::int64_t>;

constexpr const char* doneStatus = "done";
constexpr const char* failedStatus = "failed";

// One plan activity as stored.
struct StoredActivity {
    std::int64_t id = 0;
    std::optional<std::int64_t> contextID;
};

std::vector<std::string> segmentPaths(const std::vector<SegmentBatching::Segment>& segments)
{
    std::vector<std::string> paths;
    for (const SegmentBatching::Segment& segment : segments)
        paths.push_back(segment.path);
    return paths;
}

std::optional<std::int64_t> referencedContext(const std::optional<PlanContextRef>& reference, const ReferenceMap& map)
{
    if (!reference)
        return std::nullopt;
    const auto found = map.find(*reference);
    return found == map.end() ? std::nullopt : std::optional(found->second);
}

// The failed batches that cover any of the paths, each once.
std::vector<std::int64_t> failedBatchIDs(SQLiteConnection& db, const std::vector<std::string>& paths)
{
    std::set<std::int64_t> ids;
    for (const std::string& path : paths) {
        for (const std::int64_t id : db.query("SELECT b.id FROM analysis_batches b JOIN analysis_batch_segments s ON "
                                              "s.batch_id = b.id\n"
                                              "WHERE s.segment_path = ? AND b.status = 'failed'",
                 { path }, [](const Row& row) { return row.int64(0); }))
            ids.insert(id);
    }
    return { ids.begin(), ids.end() };
}

void deleteFailedBatches(SQLiteConnection& db, const std::vector<std::string>& paths)
{
    for (const std::int64_t id : failedBatchIDs(db, paths)) {
        db.run("DELETE FROM analysis_batch_segments WHERE batch_id = ?", { id });
        db.run("DELETE FROM analysis_batches WHERE id = ?", { id });
    }
}

// A new batch over the paths, replacing every failed batch that covered any of them. A path
// already in a done batch makes the insert fail.
std::int64_t insertBatch(
    SQLiteConnection& db, Date start, Date end, const char* status, const std::vector<std::string>& paths, Date now)
{
    deleteFailedBatches(db, paths);
    db.run("INSERT INTO analysis_batches (start_at, end_at, status, attempts, analyzed_at) VALUES (?, ?, ?, 1, ?)",
        { SQLiteValues::seconds(start), SQLiteValues::seconds(end), std::string(status), SQLiteValues::seconds(now) });
    const std::int64_t id = db.lastInsertRowID();
    for (const std::string& path : paths)
        db.run("INSERT INTO analysis_batch_segments (segment_path, batch_id) VALUES (?, ?)", { path, id });
    return id;
}

std::vector<SegmentBatching::Segment> batchSegments(SQLiteConnection& db, std::int64_t batchID)
{
    return db.query("SELECT f.segment_path, MIN(f.captured_at), MAX(f.captured_at), COUNT(*) FROM frames f\n"
                    "JOIN analysis_batch_segments s ON s.segment_path = f.segment_path\n"
                    "WHERE s.batch_id = ? GROUP BY f.segment_path ORDER BY MIN(f.captured_at)",
        { batchID }, [](const Row& row) {
            return SegmentBatching::Segment { row.string(0), SQLiteValues::date(row.int64(1)),
                SQLiteValues::date(row.int64(2)), static_cast<int>(row.int64(3)) };
        });
}

// Adds the surviving context of every existing context the plan's activities and session plans
// name; deleted ones stay out, and so does every new key (those are in the map already or name
// no new context).
void resolveContextRefs(ContextStore& store, const BatchPlan& plan, ReferenceMap& map)
{
    std::set<PlanContextRef> references;
    for (const BatchPlan::Activity& activity : plan.activities) {
        if (activity.context)
            references.insert(*activity.context);
    }
    for (const SessionPlan& sessions : plan.sessions)
        references.insert(sessions.context);
    for (const PlanContextRef& reference : references) {
        const auto id = reference.existingID();
        if (!id || map.contains(reference))
            continue;
        if (const auto record = store.resolvedContext(*id))
            map.emplace(reference, record->id);
    }
}

std::vector<StoredActivity> insertActivities(SQLiteConnection& db, const std::vector<BatchPlan::Activity>& activities,
    std::int64_t batchID, std::int64_t promptVersion, const ReferenceMap& map)
{
    std::vector<StoredActivity> stored;
    for (const BatchPlan::Activity& activity : activities) {
        const auto contextID = referencedContext(activity.context, map);
        db.run("INSERT INTO activities\n"
               "(batch_id, start_at, end_at, app, text, clues, context_id, link_reason, prompt_version)\n"
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            { batchID, SQLiteValues::seconds(activity.start), SQLiteValues::seconds(activity.end), activity.app,
                activity.text, SQLiteValues::jsonArray(activity.clues), SQLiteValues::optionalInt64(contextID),
                activity.linkReason, promptVersion });
        stored.push_back({ db.lastInsertRowID(), contextID });
    }
    return stored;
}

// The contexts of the batch that no activity of another batch follows after the covered end:
// only for them may this batch set the latest step, return activity and status.
std::set<std::int64_t> contextsWithoutLaterActivity(SQLiteConnection& db,
    const std::map<std::int64_t, ContextStore::LatestTimes>& latestTimes, std::int64_t batchID, Date coveredEnd)
{
    std::set<std::int64_t> newest;
    for (const auto& [id, times] : latestTimes) {
        const auto later = db.query("SELECT 1 FROM activities WHERE context_id = ? AND batch_id != ? AND start_at > ? "
                                    "LIMIT 1",
            { id, batchID, SQLiteValues::seconds(coveredEnd) }, [](const Row&) { return true; });
        if (later.empty())
            newest.insert(id);
    }
    return newest;
}

// Answers the contexts the plan marks done.
std::set<std::int64_t> applyContextUpdates(SQLiteConnection& db, ContextStore& store,
    const std::vector<BatchPlan::ContextUpdate>& updates, const ReferenceMap& map,
    const std::vector<StoredActivity>& stored, const std::set<std::int64_t>& newest)
{
    std::set<std::int64_t> done;
    for (const BatchPlan::ContextUpdate& update : updates) {
        const auto found = map.find(update.context);
        if (found == map.end())
            continue;
        const std::int64_t id = found->second;
        if (update.projectID)
            store.assignProjectIfUnset(*update.projectID, id);
        if (!newest.contains(id))
            continue;
        if (update.latest)
            db.run("UPDATE contexts SET latest = ? WHERE id = ?", { *update.latest, id });
        if (update.returnActivityIndex && *update.returnActivityIndex < stored.size()
            && stored[*update.returnActivityIndex].contextID == id)
            db.run("UPDATE contexts SET return_activity_id = ? WHERE id = ?",
                { stored[*update.returnActivityIndex].id, id });
        if (update.isDone)
            done.insert(id);
    }
    return done;
}

// Writes the open/closed state the batch leaves each of its newest contexts in. Answers the
// prior states of the closed contexts it reopened.
ContextStore::PriorStates applyBatchStatuses(ContextStore& store, const std::set<std::int64_t>& newest,
    const std::map<std::int64_t, ContextStore::LatestTimes>& latestTimes, const std::set<std::int64_t>& done,
    Date coveredEnd)
{
    ContextStore::PriorStates prior;
    for (const std::int64_t id : newest) {
        const auto state = store.statusState(id);
        if (!state)
            continue;
        const Date latestStart = latestTimes.at(id).latestStart;
        const auto next = StatusTiming::afterActivity(*state, latestStart, done.contains(id), coveredEnd);
        if (!next)
            continue;
        if (state->isClosed) {
            if (next->isClosed) {
                // Recorded as open during the batch before it closes again.
                if (const auto reopened = StatusTiming::reopened(*state, latestStart))
                    store.writeStatusState(*reopened, id);
            } else {
                prior.emplace(id, *state);
            }
        }
        store.writeStatusState(*next, id);
    }
    return prior;
}

// Deletes the sessions that meet the condition and have no activities left, and makes every
// other one of them span exactly its activities.
void cleanUpSessionsWhere(SQLiteConnection& db, const std::string& condition)
{
    db.run("DELETE FROM sessions WHERE " + condition
        + " AND NOT EXISTS (SELECT 1 FROM activities WHERE session_id = sessions.id)");
    db.run("UPDATE sessions SET\n"
           "    start_at = (SELECT MIN(start_at) FROM activities WHERE session_id = sessions.id),\n"
           "    end_at = (SELECT MAX(end_at) FROM activities WHERE session_id = sessions.id)\n"
           "WHERE "
        + condition);
}

// Adds the contexts whose sessions writing a session plan for the context can change: that
// context, and those of the sessions its stored activities are in before any plan is written.
// A planned activity is in no session yet.
void addSessionPlanContexts(
    SQLiteConnection& db, std::int64_t contextID, const SessionPlan& plan, std::set<std::int64_t>& contexts)
{
    contexts.insert(contextID);
    for (const SessionPlan::Assignment& assignment : plan.assignments) {
        const auto* stored = std::get_if<SessionPlan::ActivityRef::Stored>(&assignment.activity.value);
        if (!stored)
            continue;
        for (const std::int64_t id : db.query("SELECT s.context_id FROM activities a JOIN sessions s ON "
                                              "s.id = a.session_id WHERE a.id = ?",
                 { stored->id }, [](const Row& row) { return row.int64(0); }))
            contexts.insert(id);
    }
}

// Once every stored session spans its activities, only the sessions of the contexts the plans
// changed can need it again: cleaning up those alone gives the same result as cleaning up all,
// at a cost that does not grow with the history.
void cleanUpSessionsOf(SQLiteConnection& db, const std::set<std::int64_t>& contexts)
{
    if (!contexts.empty())
        cleanUpSessionsWhere(db, "context_id IN " + IdList::sqlList(contexts));
}

} // namespace

void ContextStore::applyRenames(const std::vector<ConsolidationPlan::Rename>& renames)
{
    const auto lock = locked();
    for (const ConsolidationPlan::Rename& rename : renames) {
        const auto record = context(rename.contextID);
        if (!record)
            continue;
        // Each part of the proposal goes on its own: an empty one keeps what is stored, so a new
        // name never wipes the description, and a description may come alone.
        const std::string name = ContextNameRules::applySuggestion(record->nameState(), rename.name).name;
        const std::string& about = rename.about.empty() ? record->about : rename.about;
        if (name == record->name && about == record->about)
            continue;
        connection().run("UPDATE contexts SET name = ?, about = ?, issue_keys = ?, name_set_by_user = ? WHERE id = ?",
            { name, about, ContextRecord::issueKeysText(IssueKeys::contextKeys(name, about)),
                SQLiteValues::flag(record->isNameSetByUser), record->id });
    }
}

void ContextStore::cleanUpSessions()
{
    const auto lock = locked();
    cleanUpSessionsWhere(connection(), "TRUE");
}

void ContextStore::applyBatchPlan(const BatchPlan& plan, std::int64_t promptVersion)
{
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        const std::int64_t batchID = insertBatch(db, plan.start, plan.end, doneStatus, segmentPaths(plan.segments), now_());

        ReferenceMap references;
        PriorStates priorStates;
        for (const BatchPlan::NewContext& created : plan.newContexts) {
            const PlanContextRef reference = PlanContextRef::newContext(created.key);
            std::optional<Date> createdAt;
            for (const BatchPlan::Activity& activity : plan.activities) {
                if (activity.context == reference && (!createdAt || activity.start < *createdAt))
                    createdAt = activity.start;
            }
            const Date start = createdAt.value_or(plan.start);
            const std::int64_t id = insertContextRow({
                .id = std::nullopt,
                .productivity = created.productivity,
                .name = created.name,
                .about = created.about,
                .createdAt = start,
                .promptVersion = promptVersion,
                .isDetected = true,
                .stage = std::nullopt,
            });
            incrementUsageCount(detectedCounter);
            references[reference] = id;
            priorStates.emplace(id, StatusTiming::closedState(start));
        }
        resolveContextRefs(*this, plan, references);

        const auto stored = insertActivities(db, plan.activities, batchID, promptVersion, references);
        std::vector<std::optional<std::int64_t>> storedContexts;
        std::vector<std::int64_t> storedIDs;
        for (const StoredActivity& activity : stored) {
            storedContexts.push_back(activity.contextID);
            storedIDs.push_back(activity.id);
        }
        const auto latestTimes = latestTimesByContext(plan.activities, storedContexts);
        for (const auto& [id, times] : latestTimes) {
            db.run("UPDATE contexts SET last_activity_at = MAX(last_activity_at, ?) WHERE id = ?",
                { SQLiteValues::seconds(times.latestEnd), id });
        }

        Date coveredEnd = plan.end;
        if (!plan.segments.empty()) {
            coveredEnd = std::ranges::max(plan.segments, {}, &SegmentBatching::Segment::lastFrame).lastFrame;
        }
        const auto newest = contextsWithoutLaterActivity(db, latestTimes, batchID, coveredEnd);
        const auto done = applyContextUpdates(db, *this, plan.updates, references, stored, newest);
        applyRenames(plan.renames);
        for (const auto& [id, state] : applyBatchStatuses(*this, newest, latestTimes, done, coveredEnd))
            priorStates.try_emplace(id, state);

        std::vector<std::pair<std::int64_t, const SessionPlan*>> sessionPlans;
        std::set<std::int64_t> sessionContexts;
        for (const SessionPlan& sessions : plan.sessions) {
            const auto found = references.find(sessions.context);
            if (found == references.end())
                continue;
            sessionPlans.emplace_back(found->second, &sessions);
            addSessionPlanContexts(db, found->second, sessions, sessionContexts);
        }
        for (const auto& [contextID, sessions] : sessionPlans)
            writeSessionPlan(sessions->newSessions, sessions->assignments, sessions->renamed, contextID, storedIDs);
        cleanUpSessionsOf(db, sessionContexts);
        rewindLastConsolidation(plan.start);
        refreshStatuses(priorStates);

        std::vector<AnalyzedActivity> analyzed;
        for (std::size_t index = 0; index < plan.activities.size(); ++index)
            analyzed.push_back({ plan.activities[index].start, stored[index].contextID });
        correctCurrentContext(analyzed, batchID, coveredEnd);
        transaction.markChanged();
    });
}

std::int64_t ContextStore::recordFailedBatch(
    const std::vector<SegmentBatching::Segment>& segments, Date start, Date end)
{
    return transaction([&]() -> std::int64_t {
        SQLiteConnection& db = connection();
        const auto paths = segmentPaths(segments);
        const auto ids = failedBatchIDs(db, paths);
        if (ids.size() != 1) {
            insertBatch(db, start, end, failedStatus, paths, now_());
            return 1;
        }
        db.run("UPDATE analysis_batches SET attempts = attempts + 1, analyzed_at = ? WHERE id = ?",
            { SQLiteValues::seconds(now_()), ids.front() });
        for (const std::string& path : paths) {
            db.run("INSERT OR IGNORE INTO analysis_batch_segments (segment_path, batch_id) VALUES (?, ?)",
                { path, ids.front() });
        }
        return db.query("SELECT attempts FROM analysis_batches WHERE id = ?", { ids.front() },
                     [](const Row& row) { return row.int64(0); })
            .at(0);
    });
}

std::vector<SegmentBatching::Batch> ContextStore::failedBatches(Date since)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    std::vector<SegmentBatching::Batch> batches;
    for (const std::int64_t id :
        db.query("SELECT id FROM analysis_batches WHERE status = 'failed' AND start_at >= ? AND attempts < ? "
                 "ORDER BY start_at",
            { SQLiteValues::seconds(since), failedBatchAttemptLimit }, [](const Row& row) { return row.int64(0); })) {
        auto segments = batchSegments(db, id);
        if (!segments.empty())
            batches.push_back(std::move(segments));
    }
    return batches;
}

void ContextStore::applySessionPlans(const std::vector<std::pair<std::int64_t, SessionPlan>>& plans)
{
    transaction([&](Transaction& transaction) {
        std::set<std::int64_t> sessionContexts;
        for (const auto& [contextID, plan] : plans)
            addSessionPlanContexts(connection(), contextID, plan, sessionContexts);
        for (const auto& [contextID, plan] : plans)
            writeStoredSessionPlan(plan.newSessions, plan.assignments, plan.renamed, contextID);
        cleanUpSessionsOf(connection(), sessionContexts);
        transaction.markChanged();
    });
}

void ContextStore::rewindLastConsolidation(Date start)
{
    const auto lock = locked();
    const auto last = stateDate(StateKeys::lastConsolidation());
    const Date rounded = SQLiteValues::date(SQLiteValues::wholeSeconds(start));
    if (last && *last >= rounded)
        setStateValue(StateKeys::lastConsolidation(), rounded.adding(-1));
}

} // namespace quorvel
