#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextCore/Sync/Registration+Records.hpp"
#include "ContextCore/Sync/Registration+Requests.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The store side of the upload: reads the registration queue in batches together with the
// current rows its lines point to, deletes the lines that were sent, rebuilds or empties the
// queue when the account changes, and keeps the sync bookkeeping (the two state keys, the icons
// to upload and the icons each context was last registered with).
//
// Works on the store's one connection and runs where the store runs, one call at a time. Every
// failure is the connection's SQLiteConnection::Failure; operations that run in a transaction
// roll back as a whole. Nothing here announces a store change: the queue and its bookkeeping are
// internal to sync.
class RegistrationQueue {
public:
    // What a context's work environment says about its icon: the app's bundle identifier and the
    // site's host, when it has a site.
    struct Environment {
        std::string bundleID;
        std::optional<std::string> siteHost;
    };
    // The work environment of a context; nothing when the context has none.
    using EnvironmentLookup = std::function<std::optional<Environment>(std::int64_t contextID)>;

    struct PendingIcon {
        Registration::AppSite::Kind kind = Registration::AppSite::Kind::app;
        std::string key;
        std::optional<Bytes> icon; // a stored host icon; apps are rendered by the helper

        friend bool operator==(const PendingIcon&, const PendingIcon&) = default;
    };

    // The context icon: the site's host when there is one, else the bundle identifier, else none.
    static std::optional<Registration::AppSiteKey> contextIcon(const std::optional<Environment>& environment);

    RegistrationQueue(SQLiteConnection& connection, EnvironmentLookup environment);

    // The latest frame's capture time; nothing without frames.
    std::optional<Date> lastCaptureTime();
    bool hasPendingRegistrations();

    // The next batch of project, context, session, activity and note lines (at most `limit`):
    // either only records that exist, with their rows, or, when none of those is queued, only
    // records that are gone or merged away (to be deleted on the server). Nothing when none is
    // queued.
    std::optional<RegistrationBatch> recordRegistrationBatch(std::int64_t limit);
    // Drops queued judgments before the judgment boundary, then reads up to `limit` lines of each
    // event kind (judgment, open count, status change, recorded day), only those from `since` on
    // when it is given, with their rows in the calendar's time zone. Nothing when none is queued.
    std::optional<RegistrationBatch> eventRegistrationBatch(
        std::int64_t limit, const AppCalendar& calendar, std::optional<Date> since);
    // Deletes the sent lines and records the icon of every context sent, in one transaction. A
    // line queued again meanwhile has a new seq and stays.
    void completeRegistrations(const std::vector<std::int64_t>& seqs, const std::vector<Registration::Request>& requests);

    void enqueueRegistration(Registration::Kind kind, std::int64_t recordID);
    void enqueueRecordedDays(const std::vector<std::int64_t>& days);
    // The days that have frames, newest first; one query per day.
    std::vector<std::int64_t> recordedDayKeys(const AppCalendar& calendar);
    // Queues everything again for a new account and remembers its hash and the judgment
    // boundary; the icons are uploaded again too.
    void queueAllRegistrations(std::string_view accountHash, const AppCalendar& calendar);
    // Forgets all registration state except the list of uploaded icons.
    void resetRegistration();

    std::optional<std::string> registeredTokenHash();
    std::int64_t currentJudgmentBoundary();
    std::optional<std::int64_t> registeredJudgmentBoundary();
    void setRegisteredJudgmentBoundary(std::int64_t boundary);
    // Queues every quick judgment with from <= judged_at < before.
    void enqueueJudgments(std::int64_t from, std::int64_t before);

    // Queues every open context whose icon differs from the one it was registered with.
    void enqueueChangedContextIcons();
    void addIconUploads(const std::set<Registration::AppSiteKey>& keys);
    // Icons still to upload, apps before sites; a site waits until its host icon is stored.
    std::vector<PendingIcon> pendingIconUploads();
    void markIconUploaded(Registration::AppSite::Kind kind, std::string_view key);

private:
    Registration::Rows registrationRows(const std::vector<Registration::Change>& changes);
    std::optional<std::string> stateString(std::string_view key);
    void setState(std::string_view key, const std::string& value);

    SQLiteConnection& connection_;
    EnvironmentLookup environment_;
};

} // namespace quorvel
