#include <algorithm>

#include "ContextCore/Records/ContextFlagRules.hpp"
#include "ContextCore/Records/ContextFlagSQL.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

ContextStore::FlagNote flagNote(const Row& row, int firstColumn)
{
    return { row.string(firstColumn), row.date(firstColumn + 1) };
}

} // namespace

bool ContextStore::flagContext(std::int64_t contextID, const std::string& reason, DateInterval interval, Date at)
{
    const std::string cleaned = ContextFlagRules::reason(reason);
    return transaction([&](Transaction& transaction) {
        const auto record = context(contextID);
        if (!record)
            return false;
        SQLiteConnection& db = connection();
        const auto stored = db.query("SELECT reason FROM context_flags WHERE context_id = ?", { contextID },
            [](const Row& row) { return row.string(0); });
        if (!stored.empty()) {
            if (stored.front() != cleaned) {
                db.run("UPDATE context_flags SET reason = ? WHERE context_id = ?", { cleaned, contextID });
                transaction.markChanged();
            }
            return false;
        }
        const ContextFlagSnapshot snapshot = contextFlagSnapshot(*record, interval);
        db.run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (?, ?, ?, ?)",
            { contextID, cleaned, SQLiteValues::seconds(at), snapshot.json() });
        transaction.markChanged();
        return true;
    });
}

void ContextStore::unflagContext(std::int64_t contextID)
{
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        db.run("DELETE FROM context_flags WHERE context_id = ?", { contextID });
        if (db.changes() > 0)
            transaction.markChanged();
    });
}

bool ContextStore::flagSession(
    std::int64_t sessionID, std::int64_t contextID, Date sessionStart, const std::string& reason, Date at)
{
    const std::string cleaned = ContextFlagRules::reason(reason);
    return transaction([&](Transaction& transaction) {
        const auto found = sessions({ sessionID });
        if (found.empty())
            return false;
        const SessionRecord& session = found.begin()->second;
        SQLiteConnection& db = connection();
        const auto stored = db.query("SELECT reason FROM session_flags WHERE session_id = ?", { sessionID },
            [](const Row& row) { return row.string(0); });
        if (!stored.empty()) {
            if (stored.front() != cleaned) {
                db.run("UPDATE session_flags SET reason = ? WHERE session_id = ?", { cleaned, sessionID });
                transaction.markChanged();
            }
            return false;
        }
        // A session id is reused once its session is gone: flag only the session the caller saw.
        if (session.contextID != contextID
            || SQLiteValues::wholeSeconds(session.start) != SQLiteValues::wholeSeconds(sessionStart))
            return false;
        const ContextFlagSnapshot snapshot = sessionFlagSnapshot(session);
        db.run("INSERT INTO session_flags (session_id, context_id, reason, flagged_at, snapshot) VALUES (?, ?, ?, ?, ?)",
            { sessionID, contextID, cleaned, SQLiteValues::seconds(at), snapshot.json() });
        transaction.markChanged();
        return true;
    });
}

void ContextStore::unflagSession(std::int64_t sessionID)
{
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        db.run("DELETE FROM session_flags WHERE session_id = ?", { sessionID });
        if (db.changes() > 0)
            transaction.markChanged();
    });
}

std::optional<ContextStore::FlagNote> ContextStore::contextFlag(std::int64_t contextID)
{
    const auto lock = locked();
    auto notes = connection().query("SELECT reason, flagged_at FROM context_flags WHERE context_id = ?", { contextID },
        [](const Row& row) { return flagNote(row, 0); });
    if (notes.empty())
        return std::nullopt;
    return std::move(notes.front());
}

std::map<std::int64_t, ContextStore::FlagNote> ContextStore::sessionFlags(const std::set<std::int64_t>& sessionIDs)
{
    if (sessionIDs.empty())
        return {};
    const auto lock = locked();
    const std::string sql
        = "SELECT session_id, reason, flagged_at FROM session_flags WHERE session_id IN " + IdList::sqlList(sessionIDs);
    std::map<std::int64_t, FlagNote> result;
    for (auto& [id, note] :
        connection().query(sql, {}, [](const Row& row) { return std::pair(row.int64(0), flagNote(row, 1)); }))
        result.insert_or_assign(id, std::move(note));
    return result;
}

std::vector<ContextFlagEntry> ContextStore::recentFlags(std::int64_t limit, bool includingContexts)
{
    const auto lock = locked();
    return connection().query(ContextFlagSQL::recent(includingContexts), { limit }, ContextFlagEntry::fromRow);
}

std::vector<ContextFlagEntry> ContextStore::flags(DateInterval interval)
{
    const auto lock = locked();
    const auto start = SQLiteValues::seconds(interval.start);
    const auto end = SQLiteValues::seconds(interval.end);
    return connection().query(ContextFlagSQL::flaggedIn(), { start, end, start, end }, ContextFlagEntry::fromRow);
}

ContextFlagSnapshot ContextStore::contextFlagSnapshot(const ContextRecord& record, DateInterval interval)
{
    const auto lock = locked();
    const auto activities = queryActivities(" WHERE context_id = ? AND end_at > ? AND start_at < ? ORDER BY start_at, id",
        { record.id, SQLiteValues::seconds(interval.start), SQLiteValues::seconds(interval.end) });
    std::set<std::int64_t> sessionIDs;
    for (const ActivityRecord& activity : activities) {
        if (activity.sessionID)
            sessionIDs.insert(*activity.sessionID);
    }
    const auto sessionsByID = sessions(sessionIDs);
    std::vector<SessionRecord> ordered;
    for (const auto& [id, session] : sessionsByID)
        ordered.push_back(session);
    std::ranges::sort(ordered, [](const SessionRecord& a, const SessionRecord& b) {
        return a.start != b.start ? a.start < b.start : a.id < b.id;
    });

    ContextFlagSnapshot snapshot;
    snapshot.contextName = record.name;
    snapshot.contextAbout = record.about;
    snapshot.productivity = std::string(rawValue(record.productivity));
    if (record.projectID) {
        const auto names = connection().query(
            "SELECT name FROM projects WHERE id = ?", { *record.projectID }, [](const Row& row) { return row.string(0); });
        if (!names.empty())
            snapshot.projectName = names.front();
    }
    for (const SessionRecord& session : ordered)
        snapshot.sessions.push_back({ session.name, session.start, session.end, "" });
    for (const ActivityRecord& activity : activities) {
        std::string sessionName;
        if (activity.sessionID) {
            if (const auto found = sessionsByID.find(*activity.sessionID); found != sessionsByID.end())
                sessionName = found->second.name;
        }
        snapshot.activities.emplace_back(activity, std::move(sessionName));
    }
    return snapshot;
}

ContextFlagSnapshot ContextStore::sessionFlagSnapshot(const SessionRecord& session)
{
    const auto lock = locked();
    ContextFlagSnapshot snapshot;
    if (const auto record = context(session.contextID)) {
        snapshot.contextName = record->name;
        snapshot.contextAbout = record->about;
    }
    snapshot.sessions.push_back({ session.name, session.start, session.end, session.boundaryReason });
    for (const ActivityRecord& activity : activities(session.id))
        snapshot.activities.emplace_back(activity, "");
    return snapshot;
}

} // namespace quorvel
