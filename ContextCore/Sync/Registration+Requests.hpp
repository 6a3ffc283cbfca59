#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextCore/Sync/Registration+Records.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"

namespace quorvel {

namespace Registration {

// One registration queue line as the store reads it.
struct Change {
    Kind kind = Kind::project;
    std::int64_t id = 0;

    friend bool operator==(const Change&, const Change&) = default;
};

} // namespace Registration

// One unit of upload: queue lines and the rows that still exist for them. A change whose id is
// missing from its kind's rows stands for a row that is gone (deleted, or merged away).
struct RegistrationBatch {
    std::vector<std::int64_t> seqs; // the queue lines to delete once every request was sent
    std::vector<Registration::Change> changes; // ascending seq
    Registration::Rows rows;

    friend bool operator==(const RegistrationBatch&, const RegistrationBatch&) = default;
};

namespace Registration {

// The most entries of one grouped request.
inline constexpr std::size_t itemLimit = 1000;

// One server request: PUT with its body, or DELETE for `Delete`. Paths are relative to the
// account client's sync base.
struct Request {
    struct Project {
        std::int64_t id;
        Registration::Project record;
        friend bool operator==(const Project&, const Project&) = default;
    };
    struct Context {
        std::int64_t id;
        Registration::Context record; // may carry nested sessions and activities
        friend bool operator==(const Context&, const Context&) = default;
    };
    struct Session {
        std::int64_t id;
        Registration::Session record;
        friend bool operator==(const Session&, const Session&) = default;
    };
    struct Activity {
        std::int64_t id;
        Registration::Activity record;
        friend bool operator==(const Activity&, const Activity&) = default;
    };
    struct Note {
        std::int64_t id;
        Registration::Note record;
        friend bool operator==(const Note&, const Note&) = default;
    };
    struct Judgments {
        std::map<std::int64_t, Judgment> judgments;
        friend bool operator==(const Judgments&, const Judgments&) = default;
    };
    struct OpenCounts {
        std::map<std::int64_t, OpenCount> counts; // by recorded time in Unix seconds
        friend bool operator==(const OpenCounts&, const OpenCounts&) = default;
    };
    struct StatusChanges {
        std::map<std::int64_t, StatusChange> changes;
        friend bool operator==(const StatusChanges&, const StatusChanges&) = default;
    };
    struct RecordedDay {
        std::int64_t day; // yyyymmdd
        Registration::RecordedDay record;
        friend bool operator==(const RecordedDay&, const RecordedDay&) = default;
    };
    struct Delete {
        Kind kind;
        std::int64_t id;
        friend bool operator==(const Delete&, const Delete&) = default;
    };

    using Value = std::variant<Project, Context, Session, Activity, Note, Judgments, OpenCounts, StatusChanges,
        RecordedDay, Delete>;

    Value value;

    std::string path() const;
    // The JSON body with sorted keys and every private text sealed; nothing for a delete.
    std::optional<std::string> body(const SyncCipher& cipher) const;
    // A nested context request unfolded into the context alone and one request per nested
    // session and activity, for a server that refused the nested form; empty for anything else.
    std::vector<Request> flattened() const;

    friend bool operator==(const Request&, const Request&) = default;
};

// The ordered requests of a batch: projects; per context, one nested request carrying its
// changed sessions and activities (or the single changed child alone); activities without a
// context; notes; judgments, open counts and status changes in groups of at most itemLimit;
// recorded days; then the deletes, children first.
std::vector<Request> requests(const RegistrationBatch& batch);

// One step of a sync run.
struct Step {
    struct QueueAll {
        std::string accountHash; // remembered as registeredTokenHash
        friend bool operator==(const QueueAll&, const QueueAll&) = default;
    };
    struct DropQueue {
        friend bool operator==(const DropQueue&, const DropQueue&) = default;
    };
    struct DeleteSyncData {
        friend bool operator==(const DeleteSyncData&, const DeleteSyncData&) = default;
    };
    struct SendHeartbeat {
        friend bool operator==(const SendHeartbeat&, const SendHeartbeat&) = default;
    };
    struct ReceiveMobileChanges {
        friend bool operator==(const ReceiveMobileChanges&, const ReceiveMobileChanges&) = default;
    };

    std::variant<QueueAll, DropQueue, DeleteSyncData, SendHeartbeat, ReceiveMobileChanges> value;

    friend bool operator==(const Step&, const Step&) = default;
};

// Whether registration runs for the signed-in account: the user's sync setting.
enum class Sync { off, on };

// SHA-256 of token + "\n" + key id as 64 lower-case hex digits: names the pair of account
// session and sync key under which the queue was filled.
std::string accountHash(std::string_view token, std::string_view keyID);

// The plan of a sync run; `registered` is the stored registeredTokenHash.
std::vector<Step> onSteps(std::string_view token, std::string_view keyID, const std::optional<std::string>& registered);
std::vector<Step> offSteps(
    std::string_view token, std::string_view keyID, const std::optional<std::string>& registered);

// How the judgment boundary moved since it was last registered.
struct JudgmentBoundaryChange {
    struct DeleteBefore { // rose, or was never registered
        std::int64_t boundary;
        friend bool operator==(const DeleteBefore&, const DeleteBefore&) = default;
    };
    struct Restore { // fell from `before` to `from`
        std::int64_t from;
        std::int64_t before;
        friend bool operator==(const Restore&, const Restore&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };

    std::variant<DeleteBefore, Restore, None> value;

    static JudgmentBoundaryChange between(std::optional<std::int64_t> registered, std::int64_t current);
    friend bool operator==(const JudgmentBoundaryChange&, const JudgmentBoundaryChange&) = default;
};

// The app sites of an activity from its usage entries, in their order: an app by its bundle
// identifier, a host by its name; entries whose app or host is unknown are left out.
std::vector<AppSite> appSites(const std::vector<AppSiteUsage::Entry>& entries,
    const std::map<std::int64_t, std::string>& bundleIDs, const std::map<std::int64_t, HostRecord>& hosts);

// Whole seconds (toward zero) × 1000.
Milliseconds milliseconds(Date date);

} // namespace Registration

} // namespace quorvel
