#include "ContextStorage/RegistrationQueue.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "ContextCore/Day/RecordedDays.hpp"
#include "ContextCore/Day/RecordedTime.hpp"
#include "ContextCore/Sync/Registration+Schema.hpp"
#include "ContextCore/Records/SessionRecord.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Value = SQLiteConnection::Value;
using namespace Registration;

constexpr std::string_view tokenHashKey = "registeredTokenHash";
constexpr std::string_view judgmentBoundaryKey = "registeredJudgmentBoundary";
// The largest pause between frames that still counts as recorded time.
constexpr double frameGap = RecordedTime::defaultGap;
// Merge chains are followed for at most this many rows, as the store's lookups do.
constexpr int mergeChainLimit = 16;

struct QueuedChange {
    std::int64_t seq;
    Change change;
};

// A WHERE clause of the queue and its bound values.
struct Condition {
    std::string sql;
    std::vector<Value> values;
};

// Ids written into an IN list as decimal numbers: they are integers, never texts.
std::string idList(const std::vector<std::int64_t>& ids)
{
    std::string list;
    for (const auto id : ids) {
        if (!list.empty())
            list += ',';
        list += std::to_string(id);
    }
    return list;
}

std::string quoted(std::string_view rawValue) { return "'" + std::string(rawValue) + "'"; }

template <class Range>
std::string rawValueList(const Range& kinds)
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
std::vector<QueuedChange> queuedChanges(SQLiteConnection& connection, const Condition& condition, std::int64_t limit)
{
    auto values = condition.values;
    values.emplace_back(limit);
    const auto rows = connection.query("SELECT seq, kind, record_id FROM registration_queue WHERE " + condition.sql
            + " ORDER BY seq LIMIT ?" + std::to_string(values.size()),
        values, [](const Row& row) {
            return std::tuple(row.int64(0), fromRawValue<Kind>(row.string(1)), row.int64(2));
        });
    std::vector<QueuedChange> changes;
    for (const auto& [seq, kind, id] : rows) {
        if (kind)
            changes.push_back({seq, {*kind, id}});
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

std::vector<std::int64_t> idsOf(const std::vector<Change>& changes, Kind kind)
{
    std::vector<std::int64_t> ids;
    for (const auto& change : changes) {
        if (change.kind == kind)
            ids.push_back(change.id);
    }
    return ids;
}

std::int64_t wholeSeconds(Date date) { return static_cast<std::int64_t>(std::floor(date.secondsSince1970())); }

std::vector<Date> frameTimes(SQLiteConnection& connection, std::int64_t from, std::int64_t to)
{
    return connection.query("SELECT captured_at FROM frames WHERE captured_at >= ?1 AND captured_at <= ?2"
                            " ORDER BY captured_at",
        {from, to}, [](const Row& row) { return row.date(0); });
}

// Frames captured in [from, to] with their app and hosts, in capture order.
std::vector<AppSiteUsage::Frame> usageFrames(SQLiteConnection& connection, std::int64_t from, std::int64_t to)
{
    struct Line {
        std::int64_t frameID;
        Date time;
        std::optional<std::int64_t> appID;
        std::optional<std::int64_t> hostID;
    };
    const auto lines = connection.query(
        "SELECT f.id, f.captured_at, f.app_id, h.host_id FROM frames f LEFT JOIN frame_hosts h ON h.frame_id = f.id"
        " WHERE f.captured_at >= ?1 AND f.captured_at <= ?2 ORDER BY f.captured_at, f.id",
        {from, to},
        [](const Row& row) { return Line {row.int64(0), row.date(1), row.optionalInt64(2), row.optionalInt64(3)}; });
    std::vector<AppSiteUsage::Frame> frames;
    std::optional<std::int64_t> current;
    for (const auto& line : lines) {
        if (line.frameID != current) {
            frames.push_back({line.time, line.appID, {}});
            current = line.frameID;
        }
        if (line.hostID)
            frames.back().hostIDs.push_back(*line.hostID);
    }
    return frames;
}

// Seconds of recorded time inside the activity, to the nearest second.
std::int64_t recordedSeconds(SQLiteConnection& connection, Date start, Date end)
{
    const auto times = frameTimes(connection, wholeSeconds(start) - 120, wholeSeconds(end) + 120);
    return std::llround(RecordedTime::overlapSeconds(start, end, RecordedTime::intervals(times, frameGap)));
}

std::optional<std::int64_t> parsedInt64(const std::string& text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The surviving context of a context through its merge chain: nothing when the row is gone,
// a link points nowhere, the links form a cycle, or the chain needs more than 16 rows.
std::optional<std::int64_t> resolvedContextID(SQLiteConnection& connection, std::int64_t contextID)
{
    auto current = contextID;
    for (int remaining = mergeChainLimit; remaining > 0; --remaining) {
        const auto rows = connection.query("SELECT merged_into FROM contexts WHERE id = ?", {current},
            [](const Row& row) { return row.optionalInt64(0); });
        if (rows.empty())
            return std::nullopt;
        if (!rows.front())
            return current;
        current = *rows.front();
    }
    return std::nullopt;
}

} // namespace

std::optional<AppSiteKey> RegistrationQueue::contextIcon(const std::optional<Environment>& environment)
{
    if (!environment)
        return std::nullopt;
    if (environment->siteHost && !environment->siteHost->empty())
        return AppSiteKey {AppSite::Kind::site, *environment->siteHost};
    if (!environment->bundleID.empty())
        return AppSiteKey {AppSite::Kind::app, environment->bundleID};
    return std::nullopt;
}

RegistrationQueue::RegistrationQueue(SQLiteConnection& connection, EnvironmentLookup environment)
    : connection_(connection)
    , environment_(std::move(environment))
{
}

std::optional<Date> RegistrationQueue::lastCaptureTime()
{
    const auto latest = connection_.query("SELECT MAX(captured_at) FROM frames", {},
        [](const Row& row) { return row.optionalInt64(0); }).front();
    if (!latest)
        return std::nullopt;
    return Date(static_cast<double>(*latest));
}

bool RegistrationQueue::hasPendingRegistrations()
{
    return connection_.query("SELECT EXISTS (SELECT 1 FROM registration_queue)", {}, [](const Row& row) {
        return row.int64(0) != 0;
    }).front();
}

std::optional<RegistrationBatch> RegistrationQueue::recordRegistrationBatch(std::int64_t limit)
{
    static const std::string kinds = "kind IN (" + rawValueList(recordKinds) + ")";
    static const std::string exists = "((kind = 'project' AND EXISTS (SELECT 1 FROM projects WHERE id = record_id))"
                                      " OR (kind = 'context' AND EXISTS (SELECT 1 FROM contexts"
                                      " WHERE id = record_id AND merged_into IS NULL))"
                                      " OR (kind = 'session' AND EXISTS (SELECT 1 FROM sessions WHERE id = record_id))"
                                      " OR (kind = 'activity' AND EXISTS (SELECT 1 FROM activities WHERE id = record_id))"
                                      " OR (kind = 'note' AND EXISTS (SELECT 1 FROM context_notes WHERE id = record_id)))";
    // Deletions are read only when no queued change of an existing record is left.
    auto queued = queuedChanges(connection_, {kinds + " AND " + exists, {}}, limit);
    if (queued.empty())
        queued = queuedChanges(connection_, {kinds + " AND NOT " + exists, {}}, limit);
    if (queued.empty())
        return std::nullopt;
    auto batch = batchOf(queued);
    batch.rows = registrationRows(batch.changes);
    return batch;
}

Rows RegistrationQueue::registrationRows(const std::vector<Change>& changes)
{
    Rows rows;

    std::vector<ActivityRecord> activities;
    if (const auto ids = idsOf(changes, Kind::activity); !ids.empty()) {
        activities = connection_.query("SELECT " + std::string(ActivityRecord::columns) + " FROM activities WHERE id IN ("
                + idList(ids) + ")",
            {}, ActivityRecord::fromRow);
    }

    // App and site usage of the activities that have a context: one usage read per activity,
    // then one read of the apps and one of the hosts for all of them.
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> usage;
    std::vector<std::int64_t> appIDs;
    std::vector<std::int64_t> hostIDs;
    for (const auto& activity : activities) {
        if (!activity.contextID)
            continue;
        auto entries = AppSiteUsage::entries(
            usageFrames(connection_, wholeSeconds(activity.start), wholeSeconds(activity.end) + 120),
            {activity.start, activity.end}, frameGap);
        if (entries.empty())
            continue;
        for (const auto& entry : entries)
            (entry.item.kind == AppSiteUsage::Item::Kind::app ? appIDs : hostIDs).push_back(entry.item.id);
        usage.emplace(activity.id, std::move(entries));
    }
    std::map<std::int64_t, std::string> bundleIDs;
    std::map<std::int64_t, HostRecord> hosts;
    if (!appIDs.empty()) {
        for (auto& [id, bundleID] : connection_.query("SELECT id, bundle_id FROM apps WHERE id IN (" + idList(appIDs) + ")",
                 {}, [](const Row& row) { return std::pair(row.int64(0), row.string(1)); }))
            bundleIDs.emplace(id, std::move(bundleID));
    }
    if (!hostIDs.empty()) {
        for (auto& [id, name] : connection_.query("SELECT id, name FROM hosts WHERE id IN (" + idList(hostIDs) + ")", {},
                 [](const Row& row) { return std::pair(row.int64(0), row.string(1)); }))
            hosts.emplace(id, HostRecord {std::move(name)});
    }

    for (const auto& activity : activities) {
        const auto entries = usage.find(activity.id);
        rows.activities.emplace(activity.id,
            Activity(activity.contextID, activity.sessionID, milliseconds(activity.start), milliseconds(activity.end),
                activity.text, recordedSeconds(connection_, activity.start, activity.end),
                entries == usage.end() ? std::vector<AppSite> {} : appSites(entries->second, bundleIDs, hosts)));
    }

    auto sessionIDs = idsOf(changes, Kind::session);
    for (const auto& activity : activities) {
        if (activity.sessionID)
            sessionIDs.push_back(*activity.sessionID);
    }
    if (!sessionIDs.empty()) {
        for (const auto& session : connection_.query("SELECT " + std::string(SessionRecord::columns)
                     + " FROM sessions WHERE id IN (" + idList(sessionIDs) + ")",
                 {}, SessionRecord::fromRow))
            rows.sessions.emplace(session.id,
                Session {session.contextID, session.name, milliseconds(session.start), milliseconds(session.end)});
    }

    auto contextIDs = idsOf(changes, Kind::context);
    for (const auto& [id, session] : rows.sessions)
        contextIDs.push_back(session.contextId);
    for (const auto& activity : activities) {
        if (activity.contextID)
            contextIDs.push_back(*activity.contextID);
    }
    if (!contextIDs.empty()) {
        for (const auto& context : connection_.query("SELECT " + std::string(ContextRecord::columns)
                     + " FROM contexts WHERE id IN (" + idList(contextIDs)
                     + ") AND merged_into IS NULL ORDER BY last_activity_at DESC",
                 {}, ContextRecord::fromRow))
            rows.contexts.emplace(context.id,
                Context {context.name, std::string(rawValue(context.productivity)), std::string(rawValue(context.status)),
                    context.about, context.latest, milliseconds(context.createdAt), milliseconds(context.lastActivityAt),
                    context.projectID, context.isPinned, contextIcon(environment_(context.id)), std::nullopt,
                    std::nullopt});
    }

    if (const auto ids = idsOf(changes, Kind::project); !ids.empty()) {
        const auto projects = connection_.query("SELECT id, name, color, icon, sort_order, marks_productive"
                                                " FROM projects WHERE id IN ("
                + idList(ids) + ")",
            {}, [](const Row& row) {
                return std::pair(
                    row.int64(0), Project {row.string(1), row.string(2), row.string(3), row.int64(4), row.int64(5) != 0});
            });
        rows.projects.insert(projects.begin(), projects.end());
    }

    if (const auto ids = idsOf(changes, Kind::note); !ids.empty()) {
        const auto notes = connection_.query("SELECT id, context_id, text, created_at, agent FROM context_notes"
                                             " WHERE id IN ("
                + idList(ids) + ")",
            {}, [](const Row& row) {
                return std::pair(row.int64(0), Note {row.int64(1), row.string(2), row.int64(3), row.optionalString(4)});
            });
        rows.notes.insert(notes.begin(), notes.end());
    }
    return rows;
}

std::optional<RegistrationBatch> RegistrationQueue::eventRegistrationBatch(
    std::int64_t limit, const AppCalendar& calendar, std::optional<Date> since)
{
    const bool hasJudgments = connection_.query(
        "SELECT EXISTS (SELECT 1 FROM registration_queue WHERE kind = 'judgment')", {},
        [](const Row& row) { return row.int64(0) != 0; }).front();
    if (hasJudgments)
        connection_.execute(pruneJudgmentsScript());

    std::vector<QueuedChange> queued;
    for (const auto kind : eventKinds) {
        Condition condition {"kind = " + quoted(rawValue(kind)), {}};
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
        const auto lines = queuedChanges(connection_, condition, limit);
        queued.insert(queued.end(), lines.begin(), lines.end());
    }
    if (queued.empty())
        return std::nullopt;

    auto batch = batchOf(queued);
    auto& rows = batch.rows;
    const auto& changes = batch.changes;

    if (const auto ids = idsOf(changes, Kind::judgment); !ids.empty()) {
        const auto judgments = connection_.query("SELECT id, judged_at, context_id FROM quick_judgments WHERE id IN ("
                + idList(ids) + ") AND judged_at >= " + judgmentBoundary(),
            {}, [](const Row& row) { return std::tuple(row.int64(0), row.date(1), row.optionalInt64(2)); });
        // A judgment names the context that survived its own: merges are followed to the end of
        // the chain. A context whose row is gone stays as the judgment names it.
        std::map<std::int64_t, std::optional<std::int64_t>> resolved;
        for (const auto& [id, judgedAt, contextID] : judgments) {
            std::optional<std::int64_t> context = contextID;
            if (contextID) {
                auto found = resolved.find(*contextID);
                if (found == resolved.end()) {
                    const bool exists = !connection_
                                             .query("SELECT 1 FROM contexts WHERE id = ?", {*contextID},
                                                 [](const Row& row) { return row.int64(0); })
                                             .empty();
                    found = resolved.emplace(*contextID, exists ? resolvedContextID(connection_, *contextID) : contextID)
                                .first;
                }
                context = found->second;
            }
            rows.judgments.emplace(id, Judgment {milliseconds(judgedAt), context});
        }
    }

    if (const auto ids = idsOf(changes, Kind::openCount); !ids.empty()) {
        const auto counts = connection_.query(
            "SELECT recorded_at, productive, unproductive FROM open_context_counts WHERE recorded_at IN ("
                + idList(ids) + ")",
            {}, [](const Row& row) { return std::pair(row.int64(0), OpenCount {row.int64(1), row.int64(2)}); });
        rows.openCounts.insert(counts.begin(), counts.end());
    }

    if (const auto ids = idsOf(changes, Kind::statusChange); !ids.empty()) {
        const auto statusChanges = connection_.query(
            "SELECT id, context_id, status, changed_at FROM context_status_changes WHERE id IN (" + idList(ids) + ")",
            {}, [](const Row& row) {
                return std::pair(row.int64(0), StatusChange {row.int64(1), row.string(2), milliseconds(row.date(3))});
            });
        rows.statusChanges.insert(statusChanges.begin(), statusChanges.end());
    }

    for (const auto day : idsOf(changes, Kind::recordedDay)) {
        const auto range = RecordedDays::range(day, calendar);
        if (!range)
            continue;
        const auto times = frameTimes(connection_, wholeSeconds(range->start), wholeSeconds(range->end));
        if (auto record = RecordedTime::wireIntervals(times))
            rows.recordedDays.emplace(day, std::move(*record));
    }
    return batch;
}

void RegistrationQueue::completeRegistrations(
    const std::vector<std::int64_t>& seqs, const std::vector<Registration::Request>& requests)
{
    connection_.transaction([&] {
        if (!seqs.empty())
            connection_.run("DELETE FROM registration_queue WHERE seq IN (" + idList(seqs) + ")");
        for (const auto& request : requests) {
            const auto* context = std::get_if<Request::Context>(&request.value);
            if (!context)
                continue;
            const auto& icon = context->record.icon;
            connection_.run("INSERT OR REPLACE INTO registered_context_icons (context_id, kind, key) VALUES (?, ?, ?)",
                {context->id, icon ? Value(std::string(rawValue(icon->kind))) : Value(nullptr),
                    icon ? Value(icon->key) : Value(nullptr)});
        }
    });
}

void RegistrationQueue::enqueueRegistration(Kind kind, std::int64_t recordID)
{
    connection_.run(std::string(enqueuePrefix) + " VALUES (?, ?)", {std::string(rawValue(kind)), recordID});
}

void RegistrationQueue::enqueueRecordedDays(const std::vector<std::int64_t>& days)
{
    for (const auto day : days)
        enqueueRegistration(Kind::recordedDay, day);
}

std::vector<std::int64_t> RegistrationQueue::recordedDayKeys(const AppCalendar& calendar)
{
    std::vector<std::int64_t> days;
    auto cursor = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        const auto first = connection_.query("SELECT MIN(captured_at) FROM frames WHERE captured_at >= ?", {cursor},
            [](const Row& row) { return row.optionalInt64(0); });
        if (first.empty() || !first.front())
            break;
        const Date frame(static_cast<double>(*first.front()));
        days.push_back(RecordedDays::dayKey(frame, calendar));
        // The next day's first whole second; a calendar that does not move forward ends the walk.
        const auto next = static_cast<std::int64_t>(
            std::ceil(RecordedDays::nextDayStart(frame, calendar).secondsSince1970()));
        if (next <= *first.front())
            break;
        cursor = next;
    }
    std::reverse(days.begin(), days.end());
    return days;
}

void RegistrationQueue::queueAllRegistrations(std::string_view accountHash, const AppCalendar& calendar)
{
    const auto days = recordedDayKeys(calendar);
    connection_.transaction([&] {
        connection_.execute(queueAllScript());
        enqueueRecordedDays(days);
        setState(judgmentBoundaryKey, std::to_string(currentJudgmentBoundary()));
        setState(tokenHashKey, std::string(accountHash));
    });
}

void RegistrationQueue::resetRegistration()
{
    connection_.transaction([&] {
        connection_.execute("DELETE FROM registration_queue;"
                            "DELETE FROM registered_context_icons;"
                            "DELETE FROM context_state WHERE key IN ('registeredTokenHash', 'registeredJudgmentBoundary');");
    });
}

std::optional<std::string> RegistrationQueue::registeredTokenHash() { return stateString(tokenHashKey); }

std::int64_t RegistrationQueue::currentJudgmentBoundary()
{
    const auto rows = connection_.query("SELECT " + judgmentBoundary(), {}, [](const Row& row) { return row.int64(0); });
    return rows.empty() ? 0 : rows.front();
}

std::optional<std::int64_t> RegistrationQueue::registeredJudgmentBoundary()
{
    const auto text = stateString(judgmentBoundaryKey);
    return text ? parsedInt64(*text) : std::nullopt;
}

void RegistrationQueue::setRegisteredJudgmentBoundary(std::int64_t boundary)
{
    setState(judgmentBoundaryKey, std::to_string(boundary));
}

void RegistrationQueue::enqueueJudgments(std::int64_t from, std::int64_t before)
{
    connection_.run(std::string(enqueuePrefix)
            + " SELECT 'judgment', id FROM quick_judgments WHERE judged_at >= ?1 AND judged_at < ?2"
              " ORDER BY judged_at DESC, id DESC",
        {from, before});
}

void RegistrationQueue::enqueueChangedContextIcons()
{
    struct Registered {
        std::int64_t contextID;
        std::optional<AppSiteKey> icon;
    };
    const auto contexts = connection_.query(
        "SELECT c.id, r.kind, r.key FROM contexts c LEFT JOIN registered_context_icons r ON r.context_id = c.id"
        " WHERE c.status = 'open' AND c.merged_into IS NULL",
        {}, [](const Row& row) {
            const auto kindText = row.optionalString(1);
            const auto kind = kindText ? fromRawValue<AppSite::Kind>(*kindText) : std::nullopt;
            const auto key = row.optionalString(2);
            return Registered {row.int64(0), kind && key ? std::optional(AppSiteKey {*kind, *key}) : std::nullopt};
        });
    for (const auto& context : contexts) {
        if (contextIcon(environment_(context.contextID)) != context.icon)
            enqueueRegistration(Kind::context, context.contextID);
    }
}

void RegistrationQueue::addIconUploads(const std::set<AppSiteKey>& keys)
{
    if (keys.empty())
        return;
    connection_.transaction([&] {
        for (const auto& key : keys)
            connection_.run("INSERT OR IGNORE INTO app_site_icon_uploads (kind, key) VALUES (?, ?)",
                {std::string(rawValue(key.kind)), key.key});
    });
}

std::vector<RegistrationQueue::PendingIcon> RegistrationQueue::pendingIconUploads()
{
    const auto rows = connection_.query(
        "SELECT u.kind, u.key, (SELECT h.icon FROM hosts h WHERE h.name = u.key AND h.icon IS NOT NULL LIMIT 1)"
        " FROM app_site_icon_uploads u WHERE u.uploaded = 0 ORDER BY u.kind, u.key",
        {}, [](const Row& row) {
            return std::tuple(fromRawValue<AppSite::Kind>(row.string(0)), row.string(1), row.optionalData(2));
        });
    std::vector<PendingIcon> icons;
    for (const auto& [kind, key, icon] : rows) {
        if (!kind || (*kind == AppSite::Kind::site && !icon))
            continue;
        icons.push_back({*kind, key, icon});
    }
    return icons;
}

void RegistrationQueue::markIconUploaded(AppSite::Kind kind, std::string_view key)
{
    connection_.run("UPDATE app_site_icon_uploads SET uploaded = 1 WHERE kind = ? AND key = ?",
        {std::string(rawValue(kind)), std::string(key)});
}

std::optional<std::string> RegistrationQueue::stateString(std::string_view key)
{
    const auto rows = connection_.query("SELECT value FROM context_state WHERE key = ?", {std::string(key)},
        [](const Row& row) { return row.string(0); });
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void RegistrationQueue::setState(std::string_view key, const std::string& value)
{
    connection_.run("INSERT OR REPLACE INTO context_state (key, value) VALUES (?, ?)", {std::string(key), value});
}

} // namespace quorvel
