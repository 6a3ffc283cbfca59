#include <algorithm>

#include "ContextCore/Records/ContextFlagSQL.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

std::pair<std::int64_t, std::string> flagRow(const Row& row)
{
    return { row.int64(0), row.string(1) };
}

} // namespace

DaySnapshot ContextStore::loadDay(Date from, Date to)
{
    const auto lock = locked();
    DaySnapshot snapshot;
    fillActivities(snapshot, from, to);

    std::set<std::int64_t> sessionIDs;
    for (const ActivityRecord& activity : snapshot.activities) {
        if (activity.sessionID)
            sessionIDs.insert(*activity.sessionID);
    }
    snapshot.sessions = sessions(sessionIDs);

    snapshot.frames = usageFrames(from, to);
    fillAnalysisState(snapshot, from, to);

    std::set<std::int64_t> appIDs;
    std::set<std::int64_t> hostIDs;
    for (const AppSiteUsage::Frame& frame : snapshot.frames) {
        if (frame.appID)
            appIDs.insert(*frame.appID);
        hostIDs.insert(frame.hostIDs.begin(), frame.hostIDs.end());
    }
    snapshot.apps = apps(appIDs);
    snapshot.hosts = hosts(hostIDs);

    // The counts in force when the day begins come first: work after midnight and before the day's
    // first record is judged by them.
    snapshot.openCounts = openContextCounts(from, to);

    SQLiteConnection& db = connection();
    for (auto& change : db.query(OpenCloseCounts::changesQuery,
             { SQLiteValues::seconds(from), SQLiteValues::seconds(to) }, OpenCloseCounts::Change::fromRow)) {
        if (change)
            snapshot.statusChanges.push_back(std::move(*change));
    }

    for (auto& [contextID, reason] : db.query(ContextFlagSQL::visibleContextFlags, {}, flagRow))
        snapshot.contextFlags.insert_or_assign(contextID, std::move(reason));
    for (auto& [sessionID, reason] : db.query(ContextFlagSQL::visibleSessionFlags, {}, flagRow))
        snapshot.sessionFlags.insert_or_assign(sessionID, std::move(reason));
    return snapshot;
}

void ContextStore::fillActivities(DaySnapshot& snapshot, Date from, Date to)
{
    const auto lock = locked();
    // An empty or reversed window holds no activity, not even one that spans its instant.
    if (SQLiteValues::wholeSeconds(to) <= SQLiteValues::wholeSeconds(from)) {
        snapshot.activities.clear();
        return;
    }
    snapshot.activities = activities(from, to);
    std::set<std::int64_t> contextIDs;
    for (const ActivityRecord& activity : snapshot.activities) {
        if (activity.contextID)
            contextIDs.insert(*activity.contextID);
    }
    for (auto& [contextID, record] : contexts(contextIDs))
        snapshot.contexts.insert_or_assign(contextID, std::move(record));
}

void ContextStore::fillAnalysisState(DaySnapshot& snapshot, Date from, Date to)
{
    const auto lock = locked();
    snapshot.analyzedUntil = queryDate("SELECT MAX(end_at) FROM activities");
    snapshot.latestFrame = lastCaptureTime();

    const Date start = std::max(from, snapshot.analyzedUntil.value_or(from));
    if (start >= to)
        return;

    // Every judgment before `to` from the one in force at `start` onward.
    const auto points = connection().query(
        "SELECT judged_at, context_id FROM quick_judgments WHERE judged_at < ? AND judged_at >= "
        "COALESCE((SELECT MAX(judged_at) FROM quick_judgments WHERE judged_at <= ?), ?) ORDER BY judged_at, id",
        { SQLiteValues::seconds(to), SQLiteValues::seconds(start), SQLiteValues::seconds(start) },
        QuickJudgmentPoint::fromRow);

    std::map<std::int64_t, std::optional<std::int64_t>> resolvedIDs; // as judged -> surviving, none when gone
    for (const QuickJudgmentPoint& point : points) {
        if (!point.contextID || resolvedIDs.contains(*point.contextID))
            continue;
        // The snapshot's contexts are unmerged: each is its own survivor.
        if (snapshot.contexts.contains(*point.contextID)) {
            resolvedIDs.emplace(*point.contextID, *point.contextID);
            continue;
        }
        auto record = resolvedContext(*point.contextID);
        if (!record) {
            resolvedIDs.emplace(*point.contextID, std::nullopt);
            continue;
        }
        resolvedIDs.emplace(*point.contextID, record->id);
        const std::int64_t survivorID = record->id;
        snapshot.contexts.insert_or_assign(survivorID, std::move(*record));
    }

    snapshot.judgments.clear();
    snapshot.judgments.reserve(points.size());
    for (const QuickJudgmentPoint& point : points) {
        std::optional<std::int64_t> contextID;
        if (point.contextID)
            contextID = resolvedIDs.at(*point.contextID);
        snapshot.judgments.push_back({ point.time, contextID });
    }
}

std::map<std::int64_t, SessionRecord> ContextStore::sessions(const std::set<std::int64_t>& ids)
{
    if (ids.empty())
        return {};
    const auto lock = locked();
    const std::string sql
        = "SELECT " + std::string(SessionRecord::columns) + " FROM sessions WHERE id IN " + IdList::sqlList(ids);
    std::map<std::int64_t, SessionRecord> result;
    for (SessionRecord& session : connection().query(sql, {}, SessionRecord::fromRow)) {
        const std::int64_t id = session.id;
        result.insert_or_assign(id, std::move(session));
    }
    return result;
}

} // namespace quorvel
