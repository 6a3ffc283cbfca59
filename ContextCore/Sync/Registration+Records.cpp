#include "ContextCore/Sync/Registration+Records.hpp"

#include <utility>

#include "ContextCore/Sync/Registration+Path.hpp"
#include "Foundation/Json.hpp"

namespace quorvel::Registration {

namespace {

using Field = SyncCipher::Field;

std::vector<AppSite> sealedAppSites(const std::vector<AppSite>& appSites, const SyncCipher& cipher)
{
    auto sealed = appSites;
    for (auto& appSite : sealed)
        appSite.key = cipher.seal(appSite.key, keyField(appSite.kind));
    return sealed;
}

template <class Record>
std::optional<std::vector<Record>> sealedList(const std::optional<std::vector<Record>>& list, const SyncCipher& cipher)
{
    if (!list)
        return std::nullopt;
    std::vector<Record> sealed;
    sealed.reserve(list->size());
    for (const auto& record : *list)
        sealed.push_back(record.sealed(cipher));
    return sealed;
}

template <class Value>
void setIfPresent(Json& json, const char* key, const std::optional<Value>& value)
{
    if (value)
        json[key] = *value;
}

} // namespace

SyncCipher::Field keyField(AppSite::Kind kind)
{
    return kind == AppSite::Kind::app ? Field::appSiteApp : Field::appSiteSite;
}

SyncCipher::Field iconField(AppSite::Kind kind) { return kind == AppSite::Kind::app ? Field::iconApp : Field::iconSite; }

Project Project::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.name = cipher.seal(name, Field::projectName);
    return copy;
}

NestedActivity NestedActivity::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.text = cipher.seal(text, Field::activityText);
    copy.appSites = sealedAppSites(appSites, cipher);
    return copy;
}

NestedSession NestedSession::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.name = cipher.seal(name, Field::sessionName);
    for (auto& activity : copy.activities)
        activity = activity.sealed(cipher);
    return copy;
}

Context Context::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.name = cipher.seal(name, Field::contextName);
    copy.about = cipher.seal(about, Field::contextAbout);
    copy.latest = cipher.seal(latest, Field::contextLatest);
    if (icon)
        copy.icon->key = cipher.seal(icon->key, keyField(icon->kind));
    copy.sessions = sealedList(sessions, cipher);
    copy.activities = sealedList(activities, cipher);
    return copy;
}

Session Session::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.name = cipher.seal(name, Field::sessionName);
    return copy;
}

Activity::Activity(std::optional<std::int64_t> contextId, std::optional<std::int64_t> sessionId, Milliseconds start,
    Milliseconds end, std::string text, std::int64_t recordedSeconds, std::vector<AppSite> appSites)
    : contextId(contextId)
    , sessionId(contextId ? sessionId : std::nullopt)
    , start(start)
    , end(end)
    , text(contextId ? std::move(text) : std::string())
    , recordedSeconds(recordedSeconds)
    , appSites(contextId ? std::move(appSites) : std::vector<AppSite>())
{
}

Activity Activity::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.text = cipher.seal(text, Field::activityText);
    copy.appSites = sealedAppSites(appSites, cipher);
    return copy;
}

Note Note::sealed(const SyncCipher& cipher) const
{
    auto copy = *this;
    copy.text = cipher.seal(text, Field::noteText);
    if (agent)
        copy.agent = cipher.seal(*agent, Field::noteAgent);
    return copy;
}

IconUpload::IconUpload(AppSite::Kind kind, std::string_view key, ByteView image, const SyncCipher& cipher)
    : path("app-site-icons/" + std::string(rawValue(kind)) + "/" + pathSegment(cipher.seal(key, keyField(kind))))
    , body(cipher.sealData(image, iconField(kind)))
{
}

std::set<AppSiteKey> Rows::appSiteKeys() const
{
    std::set<AppSiteKey> keys;
    for (const auto& [id, activity] : activities) {
        for (const auto& appSite : activity.appSites)
            keys.insert({appSite.kind, appSite.key});
    }
    for (const auto& [id, context] : contexts) {
        if (context.icon)
            keys.insert(*context.icon);
    }
    return keys;
}

void to_json(Json& json, const AppSite& appSite)
{
    json = {{"kind", rawValue(appSite.kind)}, {"key", appSite.key}, {"seconds", appSite.seconds},
        {"firstAt", appSite.firstAt}};
}

void to_json(Json& json, const AppSiteKey& key) { json = {{"kind", rawValue(key.kind)}, {"key", key.key}}; }

void to_json(Json& json, const Project& project)
{
    json = {{"name", project.name}, {"color", project.color}, {"icon", project.icon}, {"sortOrder", project.sortOrder},
        {"marksProductive", project.marksProductive}};
}

void to_json(Json& json, const NestedActivity& activity)
{
    json = {{"id", activity.id}, {"start", activity.start}, {"end", activity.end}, {"text", activity.text},
        {"recordedSeconds", activity.recordedSeconds}, {"appSites", activity.appSites}};
}

void to_json(Json& json, const NestedSession& session)
{
    json = {{"id", session.id}, {"name", session.name}, {"start", session.start}, {"end", session.end},
        {"activities", session.activities}};
}

void to_json(Json& json, const Context& context)
{
    json = {{"name", context.name}, {"productivity", context.productivity}, {"status", context.status},
        {"about", context.about}, {"latest", context.latest}, {"createdAt", context.createdAt},
        {"lastActivityAt", context.lastActivityAt}, {"pinned", context.pinned}};
    setIfPresent(json, "projectId", context.projectId);
    setIfPresent(json, "icon", context.icon);
    setIfPresent(json, "sessions", context.sessions);
    setIfPresent(json, "activities", context.activities);
}

void to_json(Json& json, const Session& session)
{
    json = {{"contextId", session.contextId}, {"name", session.name}, {"start", session.start}, {"end", session.end}};
}

void to_json(Json& json, const Activity& activity)
{
    json = {{"contextId", jsonOrNull(activity.contextId)}, {"start", activity.start}, {"end", activity.end},
        {"text", activity.text}, {"recordedSeconds", activity.recordedSeconds}, {"appSites", activity.appSites}};
    setIfPresent(json, "sessionId", activity.sessionId);
}

void to_json(Json& json, const Note& note)
{
    json = {{"contextId", note.contextId}, {"text", note.text}, {"createdAt", note.createdAt},
        {"agent", jsonOrNull(note.agent)}};
}

void to_json(Json& json, const RecordedDay::Interval& interval)
{
    json = {{"start", interval.start}, {"end", interval.end}};
}

void to_json(Json& json, const RecordedDay& day)
{
    json = {{"intervals", day.intervals}, {"lastFrameAt", day.lastFrameAt}};
}

void to_json(Json& json, const Heartbeat& heartbeat)
{
    json = {{"at", heartbeat.at}, {"flowOn", heartbeat.flowOn}, {"keyId", heartbeat.keyId}};
    setIfPresent(json, "currentContextId", heartbeat.currentContextId);
    setIfPresent(json, "currentLastActivityAt", heartbeat.currentLastActivityAt);
    setIfPresent(json, "flowEndsAt", heartbeat.flowEndsAt);
    setIfPresent(json, "flowStartsAt", heartbeat.flowStartsAt);
    setIfPresent(json, "lastActiveAt", heartbeat.lastActiveAt);
    setIfPresent(json, "autoOffSeconds", heartbeat.autoOffSeconds);
    setIfPresent(json, "productiveBudget", heartbeat.productiveBudget);
}

} // namespace quorvel::Registration
