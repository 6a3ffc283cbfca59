#include "ContextStorage/ContextStore.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Day/RecordedDays.hpp"
#include "ContextCore/Day/RecordedTime.hpp"
#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextCore/Sync/Registration+Schema.hpp"
#include "ContextStorage/IdList.hpp"

// The store side of the upload: the registration queue read in batches together with the current
// rows its lines point to, the lines that were sent deleted, the queue rebuilt or emptied when
// the account changes, and the sync bookkeeping (two state keys, the icons to upload and the
// icons each context was last registered with).

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Value = SQLiteConnection::Value;
using namespace Registration;

// The largest pause between frames that still counts as recorded time.
constexpr double frameGap = RecordedTime::defaultGap;

struct QueuedChange {
    std::int64_t seq;
    Change change;
};

// A WHERE clause of the queue and its bound values.
struct Condition {
    std::string sql;
    std::vector<Value> values;
};

std::string quoted(std::string_view rawValue) { return "'" + std::string(rawValue) + "'"; }

template <class Range> std::string rawValueList(const Range& kinds)
{
    std::string list;
    for (const auto kind : kinds) {
        if (!list.empty())
            list += ", ";
        list += quoted(rawValue(kind));
    }
    return list;
}

// (seq, change) of the queue lines under `condition`, oldest first; a line of an unknown kind is
// left out (and stays queued).
std::vector<QueuedChange> queuedChanges(SQLiteConnection& db, const Condition& condition, std::int64_t limit)
{
    auto values = condition.values;
    values.emplace_back(limit);
    const auto rows = db.query("SELECT seq, kind, record_id FROM registration_queue WHERE " + condition.sql
            + " ORDER BY seq LIMIT ?" + std::to_string(values.size()),
        values,
        [](const Row& row) { return std::tuple(row.int64(0), fromRawValue<Kind>(row.string(1)), row.int64(2)); });
    std::vector<QueuedChange> changes;
    for (const auto& [seq, kind, id] : rows) {
        if (kind)
            changes.push_back({ seq, { *kind, id } });
    }
    return changes;
}

RegistrationBatch batchOf(const std::vector<QueuedChange>& queued)
{
    RegistrationBatch batch;
    for (const auto& line : queued) {
        batch.seqs.push_back(line.seq);
        batch.changes.push_back(line.change);
    }
    return batch;
}

// The ids of the changes of one kind, for an IN list.
std::set<std::int64_t> idsOf(const std::vector<Change>& changes, Kind kind)
{
    std::set<std::int64_t> ids;
    for (const auto& change : changes) {
        if (change.kind == kind)
            ids.insert(change.id);
    }
    return ids;
}

// The context icon: the site's host when there is one, else the app's bundle identifier, else none.
std::optional<AppSiteKey> contextIcon(const std::optional<WorkEnvironment>& environment)
{
    if (!environment)
        return std::nullopt;
    if (environment->site && !environment->site->host.name.empty())
        return AppSiteKey { AppSite::Kind::site, environment->site->host.name };
    if (!environment->bundleID.empty())
        return AppSiteKey { AppSite::Kind::app, environment->bundleID };
    return std::nullopt;
}

} // namespace

bool ContextStore::hasPendingRegistrations()
{
    return hasRow("SELECT 1 FROM registration_queue LIMIT 1", {});
}

std::optional<RegistrationBatch> ContextStore::recordRegistrationBatch(std::int64_t limit)
{
    static const std::string kinds = "kind IN (" + rawValueList(recordKinds) + ")";
    static const std::string existing
        = "((kind = 'project' AND EXISTS (SELECT 1 FROM projects WHERE id = record_id))"
          " OR (kind = 'context' AND EXISTS (SELECT 1 FROM contexts WHERE id = record_id AND merged_into IS NULL))"
          " OR (kind = 'session' AND EXISTS (SELECT 1 FROM sessions WHERE id = record_id))"
          " OR (kind = 'activity' AND EXISTS (SELECT 1 FROM activities WHERE id = record_id))"
          " OR (kind = 'note' AND EXISTS (SELECT 1 FROM context_notes WHERE id = record_id)))";
    const auto lock = locked();
    SQLiteConnection& db = connection();
    // Deletions are read only when no queued change of an existing record is left.
    auto queued = queuedChanges(db, { kinds + " AND " + existing, {} }, limit);
    if (queued.empty())
        queued = queuedChanges(db, { kinds + " AND NOT " + existing, {} }, limit);
    if (queued.empty())
        return std::nullopt;
    auto batch = batchOf(queued);
    batch.rows = registrationRows(batch.changes);
    return batch;
}

Rows ContextStore::registrationRows(const std::vector<Change>& changes)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    Rows rows;

    std::vector<ActivityRecord> activities;
    if (const auto ids = idsOf(changes, Kind::activity); !ids.empty()) {
        activities = db.query("SELECT " + std::string(ActivityRecord::columns) + " FROM activities WHERE id IN "
                + IdList::sqlList(ids),
            {}, ActivityRecord::fromRow);
    }

    // App and site usage of the activities that have a context: one usage read per activity,
    // then one read of the apps and one of the hosts for all of them.
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> usage;
    std::set<std::int64_t> appIDs;
    std::set<std::int64_t> hostIDs;
    for (const auto& activity : activities) {
        if (!activity.contextID)
            continue;
        auto entries = AppSiteUsage::entries(
            usageFrames(activity.start, activity.end.adding(frameGap)), { activity.start, activity.end }, frameGap);
        if (entries.empty())
            continue;
        for (const auto& entry : entries)
            (entry.item.kind == AppSiteUsage::Item::Kind::app ? appIDs : hostIDs).insert(entry.item.id);
        usage.emplace(activity.id, std::move(entries));
    }
    std::map<std::int64_t, std::string> bundleIDs;
    std::map<std::int64_t, HostRecord> hosts;
    if (!appIDs.empty()) {
        for (auto& [id, bundleID] : db.query("SELECT id, bundle_id FROM apps WHERE id IN " + IdList::sqlList(appIDs),
                 {}, [](const Row& row) { return std::pair(row.int64(0), row.string(1)); }))
            bundleIDs.emplace(id, std::move(bundleID));
    }
    if (!hostIDs.empty()) {
        for (auto& [id, name] : db.query("SELECT id, name FROM hosts WHERE id IN " + IdList::sqlList(hostIDs), {},
                 [](const Row& row) { return std::pair(row.int64(0), row.string(1)); }))
            hosts.emplace(id, HostRecord { std::move(name) });
    }

    for (const auto& activity : activities) {
        const auto times = frameTimes(activity.start.adding(-frameGap), activity.end.adding(frameGap));
        const auto recorded = std::llround(
            RecordedTime::overlapSeconds(activity.start, activity.end, RecordedTime::intervals(times, frameGap)));
        const auto entries = usage.find(activity.id);
        rows.activities.emplace(activity.id,
            Activity(activity.contextID, activity.sessionID, milliseconds(activity.start), milliseconds(activity.end),
                activity.text, recorded,
                entries == usage.end() ? std::vector<AppSite> {} : appSites(entries->second, bundleIDs, hosts)));
    }

    auto sessionIDs = idsOf(changes, Kind::session);
    for (const auto& activity : activities) {
        if (activity.sessionID)
            sessionIDs.insert(*activity.sessionID);
    }
    if (!sessionIDs.empty()) {
        for (const auto& session : db.query("SELECT " + std::string(SessionRecord::columns)
                     + " FROM sessions WHERE id IN " + IdList::sqlList(sessionIDs),
                 {}, SessionRecord::fromRow))
            rows.sessions.emplace(session.id,
                Session { session.contextID, session.name, milliseconds(session.start), milliseconds(session.end) });
    }

    auto contextIDs = idsOf(changes, Kind::context);
    for (const auto& [id, session] : rows.sessions)
        contextIDs.insert(session.contextId);
    for (const auto& activity : activities) {
        if (activity.contextID)
            contextIDs.insert(*activity.contextID);
    }
    if (!contextIDs.empty()) {
        for (const auto& context : db.query("SELECT " + std::string(ContextRecord::columns)
                     + " FROM contexts WHERE id IN " + IdList::sqlList(contextIDs)
                     + " AND merged_into IS NULL ORDER BY last_activity_at DESC",
                 {}, ContextRecord::fromRow))
            rows.contexts.emplace(context.id,
                Context { context.name, std::string(rawValue(context.productivity)),
                    std::string(rawValue(context.status)), context.about, context.latest,
                    milliseconds(context.createdAt), milliseconds(context.lastActivityAt), context.projectID,
                    context.isPinned, contextIcon(workEnvironment(context.id)), std::nullopt, std::nullopt });
    }

    if (const auto ids = idsOf(changes, Kind::project); !ids.empty()) {
        const auto projects = db.query(
            "SELECT id, name, color, icon, sort_order, marks_productive FROM projects WHERE id IN "
                + IdList::sqlList(ids),
            {}, [](const Row& row) {
                return std::pair(row.int64(0),
                    Project { row.string(1), row.string(2), row.string(3), row.int64(4), row.int64(5) != 0 });
            });
        rows.projects.insert(projects.begin(), projects.end());
    }

    if (const auto ids = idsOf(changes, Kind::note); !ids.empty()) {
        const auto notes = db.query(
            "SELECT id, context_id, text, created_at, agent FROM context_notes WHERE id IN " + IdList::sqlList(ids),
            {}, [](const Row& row) {
                return std::pair(row.int64(0), Note { row.int64(1), row.string(2), row.int64(3), row.optionalString(4) });
            });
        rows.notes.insert(notes.begin(), notes.end());
    }
    return rows;
}

std::optional<RegistrationBatch> ContextStore::eventRegistrationBatch(
    std::int64_t limit, const AppCalendar& calendar, std::optional<Date> since)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    if (hasRow("SELECT 1 FROM registration_queue WHERE kind = 'judgment' LIMIT 1", {}))
        db.execute(pruneJudgmentsScript());

    std::vector<QueuedChange> queued;
    for (const auto kind : eventKinds) {
        Condition condition { "kind = " + quoted(rawValue(kind)), {} };
        if (since) {
            const auto seconds = static_cast<std::int64_t>(std::trunc(since->secondsSince1970()));
            switch (kind) {
            case Kind::judgment:
                condition.sql += " AND record_id IN (SELECT id FROM quick_judgments WHERE judged_at >= ?1)";
                condition.values.emplace_back(seconds);
                break;
            case Kind::openCount:
                condition.sql += " AND record_id >= ?1";
                condition.values.emplace_back(seconds);
                break;
            case Kind::statusChange:
                condition.sql += " AND record_id IN (SELECT id FROM context_status_changes WHERE changed_at >= ?1)";
                condition.values.emplace_back(seconds);
                break;
            case Kind::recordedDay:
                condition.sql += " AND record_id >= ?1";
                condition.values.emplace_back(RecordedDays::dayKey(*since, calendar));
                break;
            default: break;
            }
        }
        const auto lines = queuedChanges(db, condition, limit);
        queued.insert(queued.end(), lines.begin(), lines.end());
    }
    if (queued.empty())
        return std::nullopt;

    auto batch = batchOf(queued);
    auto& rows = batch.rows;
    const auto& changes = batch.changes;

    if (const auto ids = idsOf(changes, Kind::judgment); !ids.empty()) {
        const auto judgments = db.query("SELECT id, judged_at, context_id FROM quick_judgments WHERE id IN "
                + IdList::sqlList(ids) + " AND judged_at >= " + judgmentBoundary(),
            {}, [](const Row& row) { return std::tuple(row.int64(0), row.date(1), row.optionalInt64(2)); });
        // A judgment names the context that survived its own: merges are followed to the end of
        // the chain. A context whose row is gone stays as the judgment names it.
        std::map<std::int64_t, std::optional<std::int64_t>> resolved;
        for (const auto& [id, judgedAt, contextID] : judgments) {
            std::optional<std::int64_t> context = contextID;
            if (contextID) {
                auto found = resolved.find(*contextID);
                if (found == resolved.end()) {
                    std::optional<std::int64_t> survivor = contextID;
                    if (hasRow("SELECT 1 FROM contexts WHERE id = ?", { *contextID })) {
                        const auto record = resolvedContext(*contextID);
                        survivor = record ? std::optional(record->id) : std::nullopt;
                    }
                    found = resolved.emplace(*contextID, survivor).first;
                }
                context = found->second;
            }
            rows.judgments.emplace(id, Judgment { milliseconds(judgedAt), context });
        }
    }

    if (const auto ids = idsOf(changes, Kind::openCount); !ids.empty()) {
        const auto counts = db.query(
            "SELECT recorded_at, productive, unproductive FROM open_context_counts WHERE recorded_at IN "
                + IdList::sqlList(ids),
            {}, [](const Row& row) { return std::pair(row.int64(0), OpenCount { row.int64(1), row.int64(2) }); });
        rows.openCounts.insert(counts.begin(), counts.end());
    }

    if (const auto ids = idsOf(changes, Kind::statusChange); !ids.empty()) {
        const auto statusChanges = db.query(
            "SELECT id, context_id, status, changed_at FROM context_status_changes WHERE id IN "
                + IdList::sqlList(ids),
            {}, [](const Row& row) {
                return std::pair(
                    row.int64(0), StatusChange { row.int64(1), row.string(2), milliseconds(row.date(3)) });
            });
        rows.statusChanges.insert(statusChanges.begin(), statusChanges.end());
    }

    for (const auto& change : changes) {
        if (change.kind != Kind::recordedDay)
            continue;
        const auto range = RecordedDays::range(change.id, calendar);
        if (!range)
            continue;
        if (auto record = RecordedTime::wireIntervals(frameTimes(range->start, range->end)))
            rows.recordedDays.emplace(change.id, std::move(*record));
    }
    return batch;
}

void ContextStore::completeRegistrations(
    const std::vector<std::int64_t>& seqs, const std::vector<Registration::Request>& requests)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    db.transaction([&] {
        if (!seqs.empty())
            db.run("DELETE FROM registration_queue WHERE seq IN "
                + IdList::sqlList(std::set<std::int64_t>(seqs.begin(), seqs.end())));
        for (const auto& request : requests) {
            const auto* context = std::get_if<Request::Context>(&request.value);
            if (!context)
                continue;
            const auto& icon = context->record.icon;
            db.run("INSERT OR REPLACE INTO registered_context_icons (context_id, kind, key) VALUES (?, ?, ?)",
                { context->id, icon ? Value(std::string(rawValue(icon->kind))) : Value(nullptr),
                    icon ? Value(icon->key) : Value(nullptr) });
        }
    });
}

void ContextStore::enqueueRegistration(Kind kind, std::int64_t recordID)
{
    const auto lock = locked();
    connection().run(std::string(enqueuePrefix) + " VALUES (?, ?)", { std::string(rawValue(kind)), recordID });
}

void ContextStore::enqueueRecordedDays(const std::vector<std::int64_t>& days)
{
    const auto lock = locked();
    for (const auto day : days)
        enqueueRegistration(Kind::recordedDay, day);
}

std::vector<std::int64_t> ContextStore::recordedDayKeys(const AppCalendar& calendar)
{
    const auto lock = locked();
    std::vector<std::int64_t> days;
    auto cursor = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        const auto first = connection().query("SELECT MIN(captured_at) FROM frames WHERE captured_at >= ?",
            { cursor }, [](const Row& row) { return row.optionalInt64(0); });
        if (first.empty() || !first.front())
            break;
        const Date frame(static_cast<double>(*first.front()));
        days.push_back(RecordedDays::dayKey(frame, calendar));
        // The next day's first whole second; a calendar that does not move forward ends the walk.
        const auto next
            = static_cast<std::int64_t>(std::ceil(RecordedDays::nextDayStart(frame, calendar).secondsSince1970()));
        if (next <= *first.front())
            break;
        cursor = next;
    }
    std::reverse(days.begin(), days.end());
    return days;
}

void ContextStore::queueAllRegistrations(std::string_view accountHash, const AppCalendar& calendar)
{
    const auto lock = locked();
    const auto days = recordedDayKeys(calendar);
    connection().transaction([&] {
        connection().execute(queueAllScript());
        enqueueRecordedDays(days);
        setStateValue(StateKeys::registeredJudgmentBoundary(), currentJudgmentBoundary());
        setStateValue(StateKeys::registeredTokenHash(), std::string(accountHash));
    });
}

void ContextStore::resetRegistration()
{
    const auto lock = locked();
    connection().transaction([&] {
        connection().execute("DELETE FROM registration_queue;"
                             "DELETE FROM registered_context_icons;");
        removeStateValue(StateKeys::registeredTokenHash().name);
        removeStateValue(StateKeys::registeredJudgmentBoundary().name);
    });
}

std::optional<std::string> ContextStore::registeredTokenHash()
{
    return stateString(StateKeys::registeredTokenHash());
}

std::int64_t ContextStore::currentJudgmentBoundary()
{
    const auto lock = locked();
    const auto rows
        = connection().query("SELECT " + judgmentBoundary(), {}, [](const Row& row) { return row.int64(0); });
    return rows.empty() ? 0 : rows.front();
}

std::optional<std::int64_t> ContextStore::registeredJudgmentBoundary()
{
    return stateInt64(StateKeys::registeredJudgmentBoundary());
}

void ContextStore::setRegisteredJudgmentBoundary(std::int64_t boundary)
{
    setStateValue(StateKeys::registeredJudgmentBoundary(), boundary);
}

void ContextStore::enqueueJudgments(std::int64_t from, std::int64_t before)
{
    const auto lock = locked();
    connection().run(std::string(enqueuePrefix)
            + " SELECT 'judgment', id FROM quick_judgments WHERE judged_at >= ?1 AND judged_at < ?2"
              " ORDER BY judged_at DESC, id DESC",
        { from, before });
}

void ContextStore::enqueueChangedContextIcons()
{
    struct Registered {
        std::int64_t contextID;
        std::optional<AppSiteKey> icon;
    };
    const auto lock = locked();
    const auto contexts = connection().query(
        "SELECT c.id, r.kind, r.key FROM contexts c LEFT JOIN registered_context_icons r ON r.context_id = c.id"
        " WHERE c.status = 'open' AND c.merged_into IS NULL",
        {}, [](const Row& row) {
            const auto kindText = row.optionalString(1);
            const auto kind = kindText ? fromRawValue<AppSite::Kind>(*kindText) : std::nullopt;
            const auto key = row.optionalString(2);
            return Registered { row.int64(0), kind && key ? std::optional(AppSiteKey { *kind, *key }) : std::nullopt };
        });
    for (const auto& context : contexts) {
        if (contextIcon(workEnvironment(context.contextID)) != context.icon)
            enqueueRegistration(Kind::context, context.contextID);
    }
}

void ContextStore::addIconUploads(const std::set<AppSiteKey>& keys)
{
    if (keys.empty())
        return;
    const auto lock = locked();
    connection().transaction([&] {
        for (const auto& key : keys)
            connection().run("INSERT OR IGNORE INTO app_site_icon_uploads (kind, key) VALUES (?, ?)",
                { std::string(rawValue(key.kind)), key.key });
    });
}

std::vector<ContextStore::PendingIcon> ContextStore::pendingIconUploads()
{
    const auto lock = locked();
    const auto rows = connection().query(
        "SELECT u.kind, u.key, (SELECT h.icon FROM hosts h WHERE h.name = u.key AND h.icon IS NOT NULL LIMIT 1)"
        " FROM app_site_icon_uploads u WHERE u.uploaded = 0 ORDER BY u.kind, u.key",
        {}, [](const Row& row) {
            return std::tuple(fromRawValue<AppSite::Kind>(row.string(0)), row.string(1), row.optionalData(2));
        });
    std::vector<PendingIcon> icons;
    for (const auto& [kind, key, icon] : rows) {
        if (!kind || (*kind == AppSite::Kind::site && !icon))
            continue;
        icons.push_back({ *kind, key, icon });
    }
    return icons;
}

void ContextStore::markIconUploaded(AppSite::Kind kind, std::string_view key)
{
    const auto lock = locked();
    connection().run("UPDATE app_site_icon_uploads SET uploaded = 1 WHERE kind = ? AND key = ?",
        { std::string(rawValue(kind)), std::string(key) });
}

} // namespace quorvel
