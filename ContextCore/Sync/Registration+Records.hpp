#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/JsonFwd.hpp"
#include "Foundation/RawValue.hpp"

// What the helper uploads to the account server for the phone companion: one record per kind
// of queued row, the heartbeat and an icon upload. Ids are store row ids; every time is Unix
// milliseconds. A record's JSON keys are its field names. Text fields hold plain text here;
// their sealed copies (`sealed`) carry every user text sealed with its SyncCipher field, so the
// server never learns a name, text, note, agent, bundle identifier, host or icon.
namespace quorvel::Registration {

using Milliseconds = std::int64_t;

struct AppSite {
    enum class Kind { app, site };
    friend constexpr auto rawValueTable(Kind)
    {
        return std::to_array<RawValueCase<Kind>>({{Kind::app, "app"}, {Kind::site, "site"}});
    }

    Kind kind = Kind::app;
    std::string key; // bundle identifier or host name
    std::int64_t seconds = 0;
    Milliseconds firstAt = 0;

    friend bool operator==(const AppSite&, const AppSite&) = default;
    friend auto operator<=>(const AppSite&, const AppSite&) = default;
};

// The cipher fields of a kind's key and of its icon.
SyncCipher::Field keyField(AppSite::Kind kind);
SyncCipher::Field iconField(AppSite::Kind kind);

// One app or site: a context's icon, or the identity of an icon upload.
struct AppSiteKey {
    AppSite::Kind kind = AppSite::Kind::app;
    std::string key;

    friend bool operator==(const AppSiteKey&, const AppSiteKey&) = default;
    friend auto operator<=>(const AppSiteKey&, const AppSiteKey&) = default;
};

struct Project {
    std::string name; // sealed: projectName
    std::string color;
    std::string icon;
    std::int64_t sortOrder = 0;
    bool marksProductive = true;

    Project sealed(const SyncCipher& cipher) const;
    friend bool operator==(const Project&, const Project&) = default;
};

struct NestedActivity {
    std::int64_t id = 0;
    Milliseconds start = 0;
    Milliseconds end = 0;
    std::string text; // sealed: activityText
    std::int64_t recordedSeconds = 0;
    std::vector<AppSite> appSites; // keys sealed by kind

    NestedActivity sealed(const SyncCipher& cipher) const;
    friend bool operator==(const NestedActivity&, const NestedActivity&) = default;
};

struct NestedSession {
    std::int64_t id = 0;
    std::string name; // sealed: sessionName
    Milliseconds start = 0;
    Milliseconds end = 0;
    std::vector<NestedActivity> activities;

    NestedSession sealed(const SyncCipher& cipher) const;
    friend bool operator==(const NestedSession&, const NestedSession&) = default;
};

struct Context {
    std::string name; // sealed: contextName
    std::string productivity; // "productive" or "unproductive"
    std::string status; // "open" or "closed"
    std::string about; // sealed: contextAbout
    std::string latest; // sealed: contextLatest
    Milliseconds createdAt = 0;
    Milliseconds lastActivityAt = 0;
    std::optional<std::int64_t> projectId;
    bool pinned = false;
    std::optional<AppSiteKey> icon; // key sealed by kind
    // Children sent inside the context; absent lists are left out of the JSON.
    std::optional<std::vector<NestedSession>> sessions;
    std::optional<std::vector<NestedActivity>> activities;

    // The copy with every text sealed, nested children included; ids, times and order unchanged.
    Context sealed(const SyncCipher& cipher) const;
    friend bool operator==(const Context&, const Context&) = default;
};

struct Session {
    std::int64_t contextId = 0;
    std::string name; // sealed: sessionName
    Milliseconds start = 0;
    Milliseconds end = 0;

    Session sealed(const SyncCipher& cipher) const;
    friend bool operator==(const Session&, const Session&) = default;
};

// An activity that no context took tells the server only its time span: without a context id
// the session, the text and the app sites are dropped when it is made.
struct Activity {
    Activity(std::optional<std::int64_t> contextId, std::optional<std::int64_t> sessionId, Milliseconds start,
        Milliseconds end, std::string text, std::int64_t recordedSeconds, std::vector<AppSite> appSites);

    std::optional<std::int64_t> contextId; // JSON null when absent
    std::optional<std::int64_t> sessionId; // left out when absent
    Milliseconds start = 0;
    Milliseconds end = 0;
    std::string text; // sealed: activityText
    std::int64_t recordedSeconds = 0;
    std::vector<AppSite> appSites; // keys sealed by kind

    Activity sealed(const SyncCipher& cipher) const;
    friend bool operator==(const Activity&, const Activity&) = default;
};

struct Note {
    std::int64_t contextId = 0;
    std::string text; // sealed: noteText
    Milliseconds createdAt = 0; // kept in milliseconds by the store
    std::optional<std::string> agent; // sealed: noteAgent; JSON null for the user's own notes

    Note sealed(const SyncCipher& cipher) const;
    friend bool operator==(const Note&, const Note&) = default;
};

// The event records are sent in groups; the request builder makes their items.
struct Judgment {
    Milliseconds at = 0;
    std::optional<std::int64_t> contextId;

    friend bool operator==(const Judgment&, const Judgment&) = default;
};

struct OpenCount {
    std::int64_t productive = 0;
    std::int64_t unproductive = 0;

    friend bool operator==(const OpenCount&, const OpenCount&) = default;
};

struct StatusChange {
    std::int64_t contextId = 0;
    std::string status; // the status the context changed to
    Milliseconds at = 0;

    friend bool operator==(const StatusChange&, const StatusChange&) = default;
};

struct RecordedDay {
    struct Interval {
        Milliseconds start = 0;
        Milliseconds end = 0;

        friend bool operator==(const Interval&, const Interval&) = default;
    };

    std::vector<Interval> intervals; // recorded frames at most 120 s apart
    Milliseconds lastFrameAt = 0;

    friend bool operator==(const RecordedDay&, const RecordedDay&) = default;
};

// The Mac's current state, sent in clear; absent values are left out.
struct Heartbeat {
    Milliseconds at = 0;
    std::optional<std::int64_t> currentContextId;
    std::optional<Milliseconds> currentLastActivityAt;
    bool flowOn = false;
    std::optional<Milliseconds> flowEndsAt;
    std::optional<Milliseconds> flowStartsAt;
    std::optional<Milliseconds> lastActiveAt;
    std::optional<std::int64_t> autoOffSeconds;
    std::optional<std::int64_t> productiveBudget;
    std::string keyId;

    friend bool operator==(const Heartbeat&, const Heartbeat&) = default;
};

// One app or site icon: its path names the sealed key (the same app or site always gets the same
// path) and its body is the image as sealed data.
struct IconUpload {
    static constexpr std::string_view contentType = "application/octet-stream";

    IconUpload(AppSite::Kind kind, std::string_view key, ByteView image, const SyncCipher& cipher);

    std::string path;
    Bytes body;
};

// The records of one batch, each keyed by its queue line's record id. A queued row whose
// record is gone is absent.
struct Rows {
    std::map<std::int64_t, Project> projects;
    std::map<std::int64_t, Context> contexts;
    std::map<std::int64_t, Session> sessions;
    std::map<std::int64_t, Activity> activities;
    std::map<std::int64_t, Note> notes;
    std::map<std::int64_t, Judgment> judgments;
    std::map<std::int64_t, OpenCount> openCounts; // by recorded time in Unix seconds
    std::map<std::int64_t, StatusChange> statusChanges;
    std::map<std::int64_t, RecordedDay> recordedDays; // by yyyymmdd

    // The plain keys of every app site of the activities and every context icon.
    std::set<AppSiteKey> appSiteKeys() const;

    friend bool operator==(const Rows&, const Rows&) = default;
};

// JSON with the records' keys (nlohmann conversions).
void to_json(Json& json, const AppSite& appSite);
void to_json(Json& json, const AppSiteKey& key);
void to_json(Json& json, const Project& project);
void to_json(Json& json, const NestedActivity& activity);
void to_json(Json& json, const NestedSession& session);
void to_json(Json& json, const Context& context);
void to_json(Json& json, const Session& session);
void to_json(Json& json, const Activity& activity);
void to_json(Json& json, const Note& note);
void to_json(Json& json, const RecordedDay::Interval& interval);
void to_json(Json& json, const RecordedDay& day);
void to_json(Json& json, const Heartbeat& heartbeat);

} // namespace quorvel::Registration
