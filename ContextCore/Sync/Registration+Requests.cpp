#include "ContextCore/Sync/Registration+Requests.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ContextCore/Day/RecordedDays.hpp"
#include "ContextCore/Sync/Registration+Path.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Json.hpp"

namespace quorvel::Registration {

namespace {

// The changes of one batch that concern one context.
struct Group {
    std::int64_t contextID = 0;
    bool isContextChanged = false;
    std::vector<std::int64_t> sessions; // in order of first appearance
    std::vector<std::int64_t> activities;
};

bool hasRow(const Rows& rows, const Change& change)
{
    switch (change.kind) {
    case Kind::project: return rows.projects.contains(change.id);
    case Kind::context: return rows.contexts.contains(change.id);
    case Kind::session: return rows.sessions.contains(change.id);
    case Kind::activity: return rows.activities.contains(change.id);
    case Kind::note: return rows.notes.contains(change.id);
    case Kind::judgment: return rows.judgments.contains(change.id);
    case Kind::openCount: return rows.openCounts.contains(change.id);
    case Kind::statusChange: return rows.statusChanges.contains(change.id);
    case Kind::recordedDay: return rows.recordedDays.contains(change.id);
    }
    return false;
}

void appendOnce(std::vector<std::int64_t>& ids, std::int64_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

NestedActivity nested(std::int64_t id, const Activity& activity)
{
    return {id, activity.start, activity.end, activity.text, activity.recordedSeconds, activity.appSites};
}

// The requests of one group (see requests()).
void appendGroupRequests(const Group& group, const Rows& rows, std::vector<Request>& out)
{
    const bool single = !group.isContextChanged && group.sessions.size() + group.activities.size() == 1;
    const auto context = rows.contexts.find(group.contextID);
    if (single || context == rows.contexts.end()) {
        for (const auto id : group.sessions)
            out.push_back({Request::Session {id, rows.sessions.at(id)}});
        for (const auto id : group.activities)
            out.push_back({Request::Activity {id, rows.activities.at(id)}});
        return;
    }

    auto sessionIDs = group.sessions;
    std::map<std::int64_t, std::vector<NestedActivity>> sessionActivities;
    std::vector<NestedActivity> contextActivities;
    std::vector<Request> separate;
    for (const auto id : group.activities) {
        const auto& activity = rows.activities.at(id);
        if (!activity.sessionId) {
            contextActivities.push_back(nested(id, activity));
            continue;
        }
        const auto session = rows.sessions.find(*activity.sessionId);
        if (session != rows.sessions.end() && session->second.contextId == group.contextID) {
            appendOnce(sessionIDs, session->first);
            sessionActivities[session->first].push_back(nested(id, activity));
        } else {
            separate.push_back({Request::Activity {id, activity}});
        }
    }

    std::vector<NestedSession> sessions;
    for (const auto id : sessionIDs) {
        const auto session = rows.sessions.find(id);
        if (session == rows.sessions.end())
            continue;
        const auto& record = session->second;
        sessions.push_back({id, record.name, record.start, record.end, sessionActivities[id]});
    }

    auto record = context->second;
    record.sessions = sessions.empty() ? std::nullopt : std::optional(std::move(sessions));
    record.activities = contextActivities.empty() ? std::nullopt : std::optional(std::move(contextActivities));
    out.push_back({Request::Context {group.contextID, std::move(record)}});
    out.insert(out.end(), separate.begin(), separate.end());
}

// Consecutive slices of at most itemLimit entries, in key order.
template <class Record, class Wrap>
void appendSlices(const std::map<std::int64_t, Record>& records, Wrap wrap, std::vector<Request>& out)
{
    std::map<std::int64_t, Record> slice;
    for (const auto& [key, record] : records) {
        slice.emplace(key, record);
        if (slice.size() == itemLimit)
            out.push_back({wrap(std::exchange(slice, {}))});
    }
    if (!slice.empty())
        out.push_back({wrap(std::move(slice))});
}

// Seconds × 1000, held at the ends of the range for values no store time can have.
Milliseconds millisecondsOfSeconds(std::int64_t seconds)
{
    Milliseconds result = 0;
    if (__builtin_mul_overflow(seconds, 1000, &result))
        return seconds < 0 ? std::numeric_limits<Milliseconds>::min() : std::numeric_limits<Milliseconds>::max();
    return result;
}

Json items(Json list) { return {{"items", std::move(list)}}; }

std::string_view deletePathPrefix(Kind kind)
{
    switch (kind) {
    case Kind::project: return "projects/";
    case Kind::context: return "contexts/";
    case Kind::session: return "sessions/";
    case Kind::activity: return "activities/";
    case Kind::note: return "notes/";
    case Kind::judgment: return "quick-judgments/";
    case Kind::openCount: return "open-context-counts/";
    case Kind::statusChange: return "context-status-changes/";
    case Kind::recordedDay: return "recorded-days/";
    }
    return {};
}

template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

} // namespace

std::vector<Request> requests(const RegistrationBatch& batch)
{
    const auto& rows = batch.rows;
    std::vector<Request> projects;
    std::vector<Group> groups;
    std::vector<Request> looseActivities;
    std::vector<Request> notes;
    std::map<std::int64_t, Judgment> judgments;
    std::map<std::int64_t, OpenCount> openCounts;
    std::map<std::int64_t, StatusChange> statusChanges;
    std::map<std::int64_t, RecordedDay> recordedDays;
    std::map<Kind, std::vector<std::int64_t>> missing;

    const auto groupOf = [&](std::int64_t contextID) -> Group& {
        const auto found = std::find_if(
            groups.begin(), groups.end(), [&](const Group& group) { return group.contextID == contextID; });
        if (found != groups.end())
            return *found;
        return groups.emplace_back(Group {contextID});
    };

    for (const auto& change : batch.changes) {
        if (!hasRow(rows, change)) {
            missing[change.kind].push_back(change.id);
            continue;
        }
        const auto id = change.id;
        switch (change.kind) {
        case Kind::project: projects.push_back({Request::Project {id, rows.projects.at(id)}}); break;
        case Kind::context: groupOf(id).isContextChanged = true; break;
        case Kind::session: groupOf(rows.sessions.at(id).contextId).sessions.push_back(id); break;
        case Kind::activity: {
            const auto& activity = rows.activities.at(id);
            if (activity.contextId)
                groupOf(*activity.contextId).activities.push_back(id);
            else
                looseActivities.push_back({Request::Activity {id, activity}});
            break;
        }
        case Kind::note: notes.push_back({Request::Note {id, rows.notes.at(id)}}); break;
        case Kind::judgment: judgments.insert_or_assign(id, rows.judgments.at(id)); break;
        case Kind::openCount: openCounts.insert_or_assign(id, rows.openCounts.at(id)); break;
        case Kind::statusChange: statusChanges.insert_or_assign(id, rows.statusChanges.at(id)); break;
        case Kind::recordedDay: recordedDays.insert_or_assign(id, rows.recordedDays.at(id)); break;
        }
    }

    std::vector<Request> result = std::move(projects);
    for (const auto& group : groups)
        appendGroupRequests(group, rows, result);
    result.insert(result.end(), looseActivities.begin(), looseActivities.end());
    result.insert(result.end(), notes.begin(), notes.end());
    appendSlices(judgments, [](auto slice) { return Request::Judgments {std::move(slice)}; }, result);
    appendSlices(openCounts, [](auto slice) { return Request::OpenCounts {std::move(slice)}; }, result);
    appendSlices(statusChanges, [](auto slice) { return Request::StatusChanges {std::move(slice)}; }, result);
    for (const auto& [day, record] : recordedDays)
        result.push_back({Request::RecordedDay {day, record}});
    for (const auto kind : {Kind::note, Kind::activity, Kind::session, Kind::context, Kind::project, Kind::judgment,
             Kind::openCount, Kind::statusChange, Kind::recordedDay}) {
        for (const auto id : missing[kind])
            result.push_back({Request::Delete {kind, id}});
    }
    return result;
}

std::string Request::path() const
{
    return std::visit(Overloaded {
                          [](const Project& request) { return "projects/" + pathSegment(request.id); },
                          [](const Context& request) { return "contexts/" + pathSegment(request.id); },
                          [](const Session& request) { return "sessions/" + pathSegment(request.id); },
                          [](const Activity& request) { return "activities/" + pathSegment(request.id); },
                          [](const Note& request) { return "notes/" + pathSegment(request.id); },
                          [](const Judgments&) { return std::string("quick-judgments"); },
                          [](const OpenCounts&) { return std::string("open-context-counts"); },
                          [](const StatusChanges&) { return std::string("context-status-changes"); },
                          [](const RecordedDay& request) {
                              return "recorded-days/" + pathSegment(RecordedDays::text(request.day));
                          },
                          [](const Delete& request) {
                              std::string path(deletePathPrefix(request.kind));
                              if (request.kind == Kind::recordedDay)
                                  return path + pathSegment(RecordedDays::text(request.id));
                              if (request.kind == Kind::openCount)
                                  return path + pathSegment(millisecondsOfSeconds(request.id));
                              return path + pathSegment(request.id);
                          },
                      },
        value);
}

std::optional<std::string> Request::body(const SyncCipher& cipher) const
{
    if (std::holds_alternative<Delete>(value))
        return std::nullopt;
    const auto json = std::visit(
        Overloaded {
            [&](const Project& request) { return Json(request.record.sealed(cipher)); },
            [&](const Context& request) { return Json(request.record.sealed(cipher)); },
            [&](const Session& request) { return Json(request.record.sealed(cipher)); },
            [&](const Activity& request) { return Json(request.record.sealed(cipher)); },
            [&](const Note& request) { return Json(request.record.sealed(cipher)); },
            [](const Judgments& request) {
                Json list = Json::array();
                for (const auto& [id, judgment] : request.judgments)
                    list.push_back({{"id", id}, {"at", judgment.at}, {"contextId", jsonOrNull(judgment.contextId)}});
                return items(std::move(list));
            },
            [](const OpenCounts& request) {
                Json list = Json::array();
                for (const auto& [recordedAt, count] : request.counts)
                    list.push_back({{"at", millisecondsOfSeconds(recordedAt)}, {"productive", count.productive},
                        {"unproductive", count.unproductive}});
                return items(std::move(list));
            },
            [](const StatusChanges& request) {
                Json list = Json::array();
                for (const auto& [id, change] : request.changes)
                    list.push_back({{"id", id}, {"contextId", change.contextId}, {"status", change.status},
                        {"at", change.at}});
                return items(std::move(list));
            },
            [](const RecordedDay& request) { return Json(request.record); },
            [](const Delete&) { return Json(); },
        },
        value);
    return canonicalJson(json);
}

std::vector<Request> Request::flattened() const
{
    const auto* request = std::get_if<Context>(&value);
    if (!request || (!request->record.sessions && !request->record.activities))
        return {};
    const auto contextID = request->id;
    auto context = request->record;
    context.sessions.reset();
    context.activities.reset();
    std::vector<Request> result {{Context {contextID, std::move(context)}}};

    const auto activityRequest = [&](const NestedActivity& activity, std::optional<std::int64_t> sessionID) {
        return Request {Activity {activity.id,
            Registration::Activity(contextID, sessionID, activity.start, activity.end, activity.text,
                activity.recordedSeconds, activity.appSites)}};
    };
    for (const auto& session : request->record.sessions.value_or(std::vector<NestedSession> {})) {
        result.push_back({Session {session.id, {contextID, session.name, session.start, session.end}}});
        for (const auto& activity : session.activities)
            result.push_back(activityRequest(activity, session.id));
    }
    for (const auto& activity : request->record.activities.value_or(std::vector<NestedActivity> {}))
        result.push_back(activityRequest(activity, std::nullopt));
    return result;
}

std::string accountHash(std::string_view token, std::string_view keyID)
{
    std::string text(token);
    text += '\n';
    text += keyID;
    return hexString(sha256(byteView(text)));
}

std::vector<Step> onSteps(std::string_view token, std::string_view keyID, const std::optional<std::string>& registered)
{
    const auto hash = accountHash(token, keyID);
    if (registered == hash)
        return {{Step::ReceiveMobileChanges {}}};
    return {{Step::DropQueue {}}, {Step::DeleteSyncData {}}, {Step::SendHeartbeat {}}, {Step::QueueAll {hash}}};
}

std::vector<Step> offSteps(std::string_view token, std::string_view keyID, const std::optional<std::string>& registered)
{
    if (registered == accountHash(token, keyID))
        return {{Step::DeleteSyncData {}}, {Step::DropQueue {}}};
    return {{Step::DropQueue {}}};
}

JudgmentBoundaryChange JudgmentBoundaryChange::between(std::optional<std::int64_t> registered, std::int64_t current)
{
    if (!registered)
        return current > 0 ? JudgmentBoundaryChange {DeleteBefore {current}} : JudgmentBoundaryChange {None {}};
    if (current > *registered)
        return {DeleteBefore {current}};
    if (current < *registered)
        return {Restore {current, *registered}};
    return {None {}};
}

std::vector<AppSite> appSites(const std::vector<AppSiteUsage::Entry>& entries,
    const std::map<std::int64_t, std::string>& bundleIDs, const std::map<std::int64_t, HostRecord>& hosts)
{
    std::vector<AppSite> result;
    for (const auto& entry : entries) {
        std::optional<AppSite> appSite;
        if (entry.item.kind == AppSiteUsage::Item::Kind::app) {
            if (const auto app = bundleIDs.find(entry.item.id); app != bundleIDs.end())
                appSite = AppSite {AppSite::Kind::app, app->second};
        } else if (const auto host = hosts.find(entry.item.id); host != hosts.end()) {
            appSite = AppSite {AppSite::Kind::site, host->second.name};
        }
        if (!appSite)
            continue;
        appSite->seconds = static_cast<std::int64_t>(std::llround(entry.seconds));
        appSite->firstAt = milliseconds(entry.firstTime);
        result.push_back(std::move(*appSite));
    }
    return result;
}

Milliseconds milliseconds(Date date)
{
    // Times outside the 64-bit millisecond range (or not a number) are held at its ends.
    const double seconds = std::trunc(date.secondsSince1970());
    constexpr double limit = 9.2e15;
    if (std::isnan(seconds))
        return 0;
    return millisecondsOfSeconds(static_cast<std::int64_t>(std::clamp(seconds, -limit, limit)));
}

} // namespace quorvel::Registration
