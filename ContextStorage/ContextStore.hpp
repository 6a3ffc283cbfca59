#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ContextCore/Analysis/AIMemoryInput.hpp"
#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Analysis/BatchPlan.hpp"
#include "ContextCore/Analysis/ConsolidationPlan.hpp"
#include "ContextCore/Records/ContextFlagEntry.hpp"
#include "ContextCore/Records/ContextFlagSnapshot.hpp"
#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Day/ContextSpentTime.hpp"
#include "ContextCore/Records/ContextStage.hpp"
#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Records/MCPTool.hpp"
#include "ContextCore/Sync/MobileContext.hpp"
#include "ContextCore/Sync/MobileContextChange.hpp"
#include "ContextCore/Sync/MobileNoteChange.hpp"
#include "ContextCore/Windows/NudgeWindowPolicy.hpp"
#include "ContextCore/Day/OpenContextAverage.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Analysis/ProductivityCorrection.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Records/ProjectRules.hpp"
#include "ContextCore/Quick/QuickFlow.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextCore/Sync/Registration+Records.hpp"
#include "ContextCore/Sync/Registration+Requests.hpp"
#include "ContextCore/Analysis/SegmentBatching.hpp"
#include "ContextCore/Analysis/SessionPlan.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextCore/Records/StatusTiming.hpp"
#include "ContextCore/Day/WindowTitleUsage.hpp"
#include "ContextCore/Records/WorkTime.hpp"
#include "ContextCore/Analysis/WorkEnvironmentSource.hpp"
#include "ContextStorage/AppSiteCatalog.hpp"
#include "ContextStorage/ScreenChange.hpp"
#include "ContextStorage/ScreenJudgment.hpp"
#include "ContextStorage/SessionSplitDestination.hpp"
#include "ContextStorage/StateKey.hpp"
#include "ContextStorage/StoreFailure.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"
#include "Foundation/RunBlocking.hpp"

namespace quorvel {

class AppCalendar;
class NotificationCenter;
class UserDefaults;

// What a store's opener may set besides the file and the app-name lookup; tests hand in their own.
struct ContextStoreOptions {
    // Where "ContextStoreDidChange" is posted; the process's shared center when null.
    std::shared_ptr<NotificationCenter> notifications;
    // The settings the auto-close time is read from; the standard settings when null.
    std::shared_ptr<UserDefaults> settings;
    // The current time.
    std::function<Date()> now = Date::now;
};

class ContextStore;

// What the store opener of the app and the helper found: the store, or why there is none.
struct OpenedContextStore {
    std::shared_ptr<ContextStore> store;
    std::optional<StoreFailure> failure; // when there is no store: what went wrong
};

// The store opener of the app and the helper: the store file "quorvel.sqlite" in the app's
// support folder. When opening fails it logs the failure (category "context") and answers only
// the failure, and the program runs without a store.
OpenedContextStore openContextStore(const std::filesystem::path& supportFolder, AppNameLookup appName);

// The store through which each program reads and changes the shared store file. Every program
// opens its own; there is no store server. All operations run one at a time on the store's one
// connection (a recursive mutex, so that operations may call each other), and block: coroutines
// reach the store through call(), which runs them on the worker pool.
//
// Conventions of its operations:
// - An edit runs all its statements in one transaction; building blocks called inside it join
//   that transaction and post nothing.
// - "ContextStoreDidChange" is posted on the notification center once for each outermost commit
//   of a transaction whose body marked a change (SQLiteConnection::Transaction::markChanged),
//   never for a rollback, and only once the operation has released the store's lock.
// - Dates are bound as whole Unix seconds rounded down and read back from whole seconds.
// - Statement failures are thrown as SQLiteConnection::Failure.
class ContextStore : public std::enable_shared_from_this<ContextStore> {
public:
    static constexpr const char* didChangeNotification = "ContextStoreDidChange";

    using Options = ContextStoreOptions;

    // Creates the file's folder (0700) and the file (0600) when missing, opens it, brings the
    // schema up to date and fills in missing app names. Throws when the folder cannot be made or
    // the file cannot be opened or migrated. When another program holds the file busy or locked
    // past the busy timeout, the store is made all the same and finishes opening at its next
    // use (which throws the failure while the file stays busy). App names that cannot be filled
    // in are logged and asked again at the next opening.
    static std::shared_ptr<ContextStore> open(
        const std::filesystem::path& file, AppNameLookup appName, Options options = {});

    ContextStore(const ContextStore&) = delete;
    ContextStore& operator=(const ContextStore&) = delete;
    ~ContextStore();

    // Runs fn(store) on the worker pool and continues the calling coroutine with its result:
    //
    //     auto open = co_await store->call([](ContextStore& store) { return store.openContexts(); });
    //
    // Mind the GCC 12 rule of Foundation/CallOn.hpp: name a lambda that captures by value before
    // the co_await.
    template <class F> auto call(F fn)
    {
        auto work = [self = shared_from_this(), fn = std::move(fn)]() mutable { return fn(*self); };
        return runBlocking(std::move(work));
    }

    // Brings the schema of a connection to the store file up to date (for the other owners of a
    // connection to the file). Throws SQLiteConnection::Failure.
    static void migrate(SQLiteConnection& connection);

    // Runs fn(SQLiteConnection&) on the store's connection, one call at a time with the store's
    // own operations, for code that works on a connection.
    template <class F> auto withConnection(F&& fn)
    {
        const auto lock = locked();
        return std::forward<F>(fn)(connection());
    }

    // Runs body() or body(SQLiteConnection::Transaction&) in one write transaction on the store's
    // connection, or inside the open one; see SQLiteConnection::transaction.
    template <class Body> auto transaction(Body&& body)
    {
        const auto lock = locked();
        return connection().transaction(std::forward<Body>(body));
    }

    // --- Typed single values of `context_state` ---

    // The decoded value; nothing when the key is missing or its text cannot be decoded.
    template <class T> std::optional<T> stateValue(const StateKey<T>& key)
    {
        const auto text = stateText(key.name);
        if (!text)
            return std::nullopt;
        return key.decode(*text);
    }
    std::optional<Date> stateDate(const StateKey<Date>& key) { return stateValue(key); }
    std::optional<std::int64_t> stateInt64(const StateKey<std::int64_t>& key) { return stateValue(key); }
    std::optional<std::string> stateString(const StateKey<std::string>& key) { return stateValue(key); }
    std::optional<AIMemory> stateAIMemory(const StateKey<AIMemory>& key) { return stateValue(key); }
    std::optional<std::set<std::string>> stateStringSet(const StateKey<std::set<std::string>>& key)
    {
        return stateValue(key);
    }
    // Stores the value under the key, replacing an earlier one; a building block.
    template <class T> void setStateValue(const StateKey<T>& key, const T& value)
    {
        setStateText(key.name, key.encode(value));
    }
    // Removes the key's row; a building block.
    void removeStateValue(const std::string& name);

    // --- Contexts ---

    // The live (unmerged) context with that id; nothing for a merged or unknown id.
    std::optional<ContextRecord> context(std::int64_t id);
    // The first column of the first row of a SELECT, with the one parameter when given, as a
    // date from whole seconds; nothing for no row or NULL.
    std::optional<Date> queryDate(std::string_view sql, std::optional<std::int64_t> parameter = std::nullopt);
    // Recomputes `last_activity_at` from the context's activities and judgments (and, for a
    // context made by hand, its last open or close), then raises it to the last frame before
    // the screen moved on to the next judgment. It may go down as well as up. A building block.
    void refreshLastActivity(std::int64_t contextID);
    // Raises `last_activity_at` to the date when that is later. A building block.
    void raiseLastActivity(std::int64_t contextID, Date date);

    // --- Open and closed state ---

    // The context's open/closed state (merged contexts included); nothing for an unknown id.
    std::optional<StatusTiming::State> statusState(std::int64_t contextID);
    // Writes status, change time, pin and explicit mark (never the productivity). A building block.
    void writeStatusState(const StatusTiming::State& state, std::int64_t contextID);

    // An automatic close that is due.
    struct PendingStatusChange {
        std::int64_t contextID = 0;
        bool isProductive = false;
        StatusTiming::State state;

        friend bool operator==(const PendingStatusChange&, const PendingStatusChange&) = default;
    };
    struct PendingStatusChanges {
        std::vector<PendingStatusChange> changes;
        std::optional<Date> latestCapture; // the newest frame, for the caller

        friend bool operator==(const PendingStatusChanges&, const PendingStatusChanges&) = default;
    };

    // The open, unpinned, unmerged contexts idle longer than the auto-close setting, each with its
    // closed state as of the moment its idle time ran out. The current context's activity reaches
    // to the end of the run of frames after its last activity or status change.
    PendingStatusChanges pendingStatusChanges();
    // Writes the due closes, each with its usage count and count history, except that a context
    // found in `priorStates` gets that state back instead. Answers whether any close was due. A
    // building block: it runs in the caller's transaction.
    bool refreshStatuses(const std::map<std::int64_t, StatusTiming::State>& priorStates = {});
    // Writes a state the system decided; a close is counted and rewrites the count history. A
    // building block.
    void saveStatus(std::int64_t contextID, const StatusTiming::State& state, bool isProductive);

    // The user's close (or, with close false, reopen) of a context, merges followed; closing the
    // current open context also records the moment for the return card. Posts a change when one
    // was made.
    void setClosed(std::int64_t contextID, bool close, Date at);
    // Reopens the contexts (a productive one comes back pinned), marking them as quietly opened.
    void reopenContexts(const std::set<std::int64_t>& contextIDs, Date at);
    // Closes the contexts explicitly; never records a return-card moment.
    void closeContexts(const std::set<std::int64_t>& contextIDs, Date at);
    // Pins or unpins open contexts; closed ones and those already so are skipped.
    void setPinned(const std::set<std::int64_t>& contextIDs, bool pinned, Date at);
    // The moment of the last explicit close of the current context, handed out once.
    std::optional<Date> takeReturnCardRequest();

    // --- Open contexts ---

    struct OpenContextsTakingQuiet {
        std::vector<ContextRecord> contexts;
        std::set<std::int64_t> quietIDs; // resolved through merges

        friend bool operator==(const OpenContextsTakingQuiet&, const OpenContextsTakingQuiet&) = default;
    };

    // The open contexts, newest activity first, after the due automatic closes (posting a change
    // when there were any). The current context is shown active up to the newest frame; nothing
    // of that is written.
    std::vector<ContextRecord> openContexts();
    // The record with its last activity raised to the newest frame when it is the current,
    // open context.
    ContextRecord raisingLastActivity(ContextRecord record);
    // The open contexts and, once, the contexts that must not count as newly opened (reopened,
    // kept after a merge, made by hand). Taking them posts no change.
    OpenContextsTakingQuiet openContextsTakingQuiet();

    // --- Lookup and listing (merged contexts are never listed) ---

    // The newest quick judgment: largest judged_at, ties by largest id.
    struct LatestJudgment {
        Date judgedAt;
        std::optional<std::int64_t> contextID;
        std::optional<std::int64_t> appID;
        std::optional<std::int64_t> hostID;

        friend bool operator==(const LatestJudgment&, const LatestJudgment&) = default;
    };

    // The live context that `id` went into through its merges (at most 16 rows read), carrying
    // the survivor's id; nothing for an unknown id, a longer chain or a cycle.
    std::optional<ContextRecord> resolvedContext(std::int64_t id);
    std::optional<LatestJudgment> latestQuickJudgment();
    // The context of the newest judgment, resolved through merges; nothing when that judgment
    // has none.
    std::optional<std::int64_t> currentContextID();
    // Contexts active at or after the whole second of `since`, newest activity first.
    std::vector<ContextRecord> contexts(Date activeSince);
    // Contexts holding any of the issue keys as a whole entry (ASCII letters in any case).
    std::vector<ContextRecord> contexts(const std::set<std::string>& issueKeys);
    // The unmerged contexts among the ids, by id, in one read.
    std::map<std::int64_t, ContextRecord> contexts(const std::set<std::int64_t>& ids);
    // Contexts whose name or description contains the text literally (no wildcards; ASCII
    // letters in any case), however long, at most `limit`, newest activity first.
    std::vector<ContextRecord> searchContexts(const std::string& text, std::int64_t limit);
    // Closed contexts, newest activity first: up to limit + 1, so that callers learn whether
    // there are more (none for a negative limit).
    std::vector<ContextRecord> closedContexts(std::int64_t limit);

    // --- Open-context counts and activity readers ---

    // Writes the counts at `at` unless the newest record holds the same counts on the same
    // calendar day; answers whether it wrote.
    bool recordOpenContextCount(OpenContextHistory::Counts counts, Date at, const AppCalendar& calendar);
    // Writes the record, replacing one of the same second.
    void insertOpenContextCount(const OpenContextHistory::Record& record);
    // The records of [from, to), oldest first.
    std::vector<OpenContextHistory::Record> openContextCountRecords(Date from, Date to);
    // The same, beginning with the record in force at `from` when there is one.
    std::vector<OpenContextHistory::Record> openContextCounts(Date from, Date to);
    // The newest `limit` activities of the context (all without a limit), oldest first.
    std::vector<ActivityRecord> recentActivities(std::int64_t contextID, std::optional<std::int64_t> limit);
    // Every activity overlapping [from, to), by start, then id.
    std::vector<ActivityRecord> activities(Date from, Date to);
    // The context's activities without a session, by start, then id.
    std::vector<ActivityRecord> unsessionedActivities(std::int64_t contextID);

    // --- Frame index (capture times from whole seconds) ---

    // One frame of a segment, as the analysis reads it.
    struct SegmentFrame {
        std::string segmentPath;
        std::int64_t frameIndex = 0;
        Date capturedAt;

        friend bool operator==(const SegmentFrame&, const SegmentFrame&) = default;
    };

    // Capture times of the frames with from ≤ captured_at ≤ to, ascending.
    std::vector<Date> frameTimes(Date from, Date to);
    // The frames with from ≤ captured_at ≤ to with their app and hosts, by time, then frame id.
    std::vector<AppSiteUsage::Frame> usageFrames(Date from, Date to);
    // The frames with from ≤ captured_at ≤ to with their window titles, by time, then frame id.
    std::vector<WindowTitleUsage::Frame> windowTitleFrames(Date from, Date to);
    // The newest frame strictly before the date; the oldest at or after it.
    std::optional<Date> lastFrameTime(Date before);
    std::optional<Date> firstFrameTime(Date from);
    // The newest frame of all; nothing when there are no frames.
    std::optional<Date> lastCaptureTime();
    // Whether a frame lies in (after, upTo].
    bool hasFrames(Date after, Date upTo);
    // Recorded seconds from the date to the newest frame: frames at most 120 s apart count as
    // recorded, and the gaps between longer apart ones do not.
    double recordedDuration(Date since);
    // Segments in no analysis batch whose frames all lie in [from, to), oldest first.
    std::vector<SegmentBatching::Segment> unbatchedSegments(Date from, Date to);
    // The segment's frames summed up; nothing when it has none.
    std::optional<SegmentBatching::Segment> segment(const std::string& path);
    bool isSegmentBatched(const std::string& path);
    // Every frame of the segments, by capture time (equal times in the given order of paths and
    // then of frame ids).
    std::vector<SegmentFrame> segmentFrames(const std::vector<std::string>& paths);

    // --- Usage counts and install identifier (none of these posts a change) ---

    // One day's figures for the daily usage summary.
    struct UsageDay {
        std::vector<OpenContextHistory::Record> openContextCounts;
        std::vector<DateInterval> recorded; // built from frames up to 120 s past both ends
        std::int64_t contextsDetected = 0;
        std::int64_t contextsAutoClosed = 0;
        std::map<MCPTool, std::int64_t> mcpCalls; // tools without a count are absent

        friend bool operator==(const UsageDay&, const UsageDay&) = default;
    };

    static constexpr const char* autoClosedCounter = "contexts.auto_closed";
    static constexpr const char* detectedCounter = "contexts.detected";

    // Adds one to today's counter of that name (the local day of the store's clock). Joins the
    // caller's transaction when there is one.
    void incrementUsageCount(const std::string& name);
    // Counts a call of an MCP tool, under "mcp." followed by the tool's name.
    void countMCPCall(MCPTool tool);
    // Deletes the counters of the days that start before the date.
    void deleteUsageCounts(Date before);
    // The figures of the day that starts at interval.start (counters are kept per local day start).
    UsageDay usageDay(DateInterval interval);
    // The installation's identifier in usage reports: a lowercase UUID made on first use.
    std::string usageInstallID();

    // --- Registration queue (the upload of the sync) ---
    //
    // The queue that the schema's triggers fill with every change of a synced table, read in
    // batches together with the current rows its lines point to, and the sync bookkeeping (the
    // account hash and judgment boundary the queue was filled for, the icons to upload and the
    // icon each context was last registered with). None of these posts a change: the queue and
    // its bookkeeping are internal to sync.

    // An app or site icon still to upload.
    struct PendingIcon {
        Registration::AppSite::Kind kind = Registration::AppSite::Kind::app;
        std::string key;
        std::optional<Bytes> icon; // a stored host icon; apps are rendered by the helper

        friend bool operator==(const PendingIcon&, const PendingIcon&) = default;
    };

    bool hasPendingRegistrations();
    // The next batch of project, context, session, activity and note lines (at most `limit`):
    // either only records that exist, with their rows (a context with the icon of its work
    // environment), or, when none of those is queued, only records that are gone or merged away
    // (to be deleted on the server). Nothing when none is queued.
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

    // --- Work environment ---

    // The app, window and site that stand for the context's place of work (merges followed):
    // from its newest returnable judgment, its chosen return activity or its activity spans.
    // Nothing for an unknown context or when no frame stands for it.
    std::optional<WorkEnvironment> workEnvironment(std::int64_t contextID);
    // The frames in [span.start, span.end) of apps shown in the dock, leaving out the system's
    // own apps, by time, then id.
    std::vector<WorkEnvironmentSource::Frame> workFrames(const TimeSpan& span);
    // The environment a source settles on; the judgment's app and host narrow a judged stretch.
    std::optional<WorkEnvironment> environment(const WorkEnvironmentSource& source,
        std::optional<std::int64_t> judgmentAppID, std::optional<std::int64_t> judgmentHostID);
    std::optional<WorkEnvironment::Site> site(std::int64_t hostID);

    // --- Catalogue ---

    // Stores the outcome of one icon lookup: the icon and the check time, or, without an icon,
    // only the check time (an earlier icon stays). Posts nothing.
    void saveHostIcon(const std::optional<Bytes>& icon, Date checkedAt, std::int64_t hostID);
    // The apps and hosts with those ids (ids without a row are left out).
    std::map<std::int64_t, AppRecord> apps(const std::set<std::int64_t>& ids);
    std::map<std::int64_t, HostRecord> hosts(const std::set<std::int64_t>& ids);

    // --- Day loading (reads only; statement by statement, without a transaction) ---

    // Everything the day views need of [from, to): activities overlapping it with their live
    // contexts and sessions, its frames (both ends included) with their apps and hosts, the
    // provisional judgments of its unanalysed part, its open-context counts and status changes,
    // and every flag of the store.
    DaySnapshot loadDay(Date from, Date to);
    // Sets the activities overlapping [from, to) and adds their live contexts.
    void fillActivities(DaySnapshot& snapshot, Date from, Date to);
    // Sets the analysed boundary, the newest frame and the judgments of [from, to) after that
    // boundary (from the one in force there), contexts resolved through merges, and adds those
    // contexts. Any window may be given.
    void fillAnalysisState(DaySnapshot& snapshot, Date from, Date to);
    // The sessions with those ids (ids without a row are left out).
    std::map<std::int64_t, SessionRecord> sessions(const std::set<std::int64_t>& ids);

    // --- Projects ---

    // Every project in the user's order.
    std::vector<ProjectRecord> projects();
    // Adds a project after all others under the name trimmed of white space and line breaks;
    // answers its id. Throws ContextStoreError (duplicateProjectName) when another project has
    // that name in any letter case. Posts a change.
    std::int64_t createProject(const std::string& name, const std::string& about, const std::string& color,
        const std::string& icon, bool marksProductive);
    // Rewrites the project (name trimmed); the duplicate check leaves out the project itself.
    // Changing marksProductive leaves the contexts' productivity as it is. Posts a change.
    void updateProject(std::int64_t id, const std::string& name, const std::string& about, const std::string& color,
        const std::string& icon, bool marksProductive);
    // Puts the listed projects first, in that order, and the others after them in their order.
    // Posts a change.
    void reorderProjects(const std::vector<std::int64_t>& ids);
    // Deletes the project and the corrections naming it; its contexts keep their productivity and
    // are open to a new assignment by the models. Posts a change.
    void deleteProject(std::int64_t id);
    // How many live contexts the project has.
    std::int64_t projectContextCount(std::int64_t id);
    // The user's choice of project (or of none) for the context, merges followed; replacing a
    // project the models chose is remembered as a correction. Unknown contexts and projects are
    // left alone. Posts a change.
    void setProject(std::int64_t contextID, std::optional<std::int64_t> projectID);
    // The models' assignment: only to a context without a project that the user has not chosen
    // for, and only of an existing project. A building block.
    void assignProjectIfUnset(std::int64_t projectID, std::int64_t contextID);
    // The context row's own assignment (merges not followed); nothing for an unknown id.
    std::optional<ProjectRules::Assignment> projectAssignment(std::int64_t contextID);
    // Makes the context productive when its project, new since `previous`, marks its contexts
    // productive, unless the user ever corrected its productivity or that of a context merged into
    // it. Never makes a context unproductive. A building block.
    void applyProjectProductivity(std::int64_t contextID, std::optional<std::int64_t> previous);
    // Up to 30 projects, most recently active first, each with up to 5 of its newest contexts and
    // up to 15 distinct clues of their newest activities: the examples of the models' project
    // assignment.
    std::vector<ProjectExample> projectExamples();
    // The user's 20 newest changes of a project the models had chosen.
    std::vector<ProjectCorrection> projectCorrections();

    // --- Quick judgments ---

    // The new row of insertQuickJudgment: the time it was stamped with and its id.
    struct InsertedJudgment {
        Date judgedAt;
        std::int64_t id = 0;

        friend bool operator==(const InsertedJudgment&, const InsertedJudgment&) = default;
    };
    // One activity of an analysed batch as the current-context correction sees it.
    struct AnalyzedActivity {
        Date start;
        std::optional<std::int64_t> contextID; // none when the batch linked it to no context

        friend bool operator==(const AnalyzedActivity&, const AnalyzedActivity&) = default;
    };
    // A frame of the user's work: its capture time, app and first host (by name).
    struct FrameSample {
        Date capturedAt;
        std::optional<std::int64_t> appID;
        std::optional<std::int64_t> hostID;

        friend bool operator==(const FrameSample&, const FrameSample&) = default;
    };
    struct JudgedAppsAndSites {
        std::vector<std::string> apps; // app names (bundle identifiers where unnamed), each once
        std::vector<std::string> sites; // site domains, each once
    };

    // Records a judgment at `at`, or one second after the newest judgment when that one is at or
    // after `at`'s whole second. The current context's work is taken to end there when the
    // judgment names another context (or none). A building block.
    InsertedJudgment insertQuickJudgment(Date at, std::optional<std::int64_t> appID, std::optional<std::int64_t> hostID,
        std::optional<std::int64_t> contextID, bool returnable);
    // After a batch: records the context of the batch's latest activity as current when the user
    // is still on the screen the newest judgment saw and that judgment named another context. A
    // building block.
    void correctCurrentContext(const std::vector<AnalyzedActivity>& activities, std::int64_t batchID, Date coveredEnd);
    // The newest frame of another app than the system's own, shown in the dock, at or before the
    // date when one is given.
    std::optional<FrameSample> latestUserFrame(std::optional<Date> atOrBefore);
    // The last half hour of frames, judgments and activities before `now`, for a screen judgment.
    QuickFlow quickFlow(Date now, double captureInterval);
    // The context the user last moved a judgment of this app and host to, through merges.
    std::optional<ContextRecord> correctedContext(
        const std::optional<std::string>& bundleID, const std::optional<std::string>& host);
    // The site domain of a host name.
    std::optional<std::string> siteDomain(const std::string& host);
    // The apps and sites of the judgments in [from, to), of the given contexts only when a list
    // is given (an empty list gives nothing).
    JudgedAppsAndSites judgedAppsAndSites(
        Date from, Date to, const std::optional<std::vector<std::int64_t>>& contextIDs);

    // --- Manual contexts and phone imports ---

    // A project for a new context: a project id, explicitly none (an empty inner value), or not
    // stated (nothing), which leaves the project to the models.
    using ProjectChoice = std::optional<std::optional<std::int64_t>>;

    // Phone context ids above this are refused: every later context takes the largest id plus
    // one, which must stay far from the end of the 64-bit range (it is also the largest integer
    // JSON peers keep exactly).
    static constexpr std::int64_t largestImportedID = (std::int64_t { 1 } << 53) - 1;

    // A context made by the user or an agent: open, its name the user's, pinned when productive
    // unless told otherwise, awaiting one consolidation. Throws ContextStoreError::valueNotFound
    // for a blank name or an unknown project. Posts a change.
    std::int64_t createContext(const std::string& name, const std::string& about, ContextProductivity productivity,
        const ProjectChoice& project, std::optional<bool> pinned, Date now);
    // The body of createContext and of the phone import, with the phone's id when given. A
    // building block; throws ContextStoreError::valueNotFound for an unknown project.
    std::int64_t insertCreatedContext(std::optional<std::int64_t> id, const std::string& name, const std::string& about,
        ContextProductivity productivity, const ProjectChoice& project, std::optional<bool> pinned, Date now);
    // Creates the phone's contexts under the phone's ids, each looked at once. An id that cannot
    // be taken here (not positive, not above every deleted id, in use, or above
    // largestImportedID) is left to be tried again, and logged the first time it comes in a run.
    // Answers how many were created; posts a change when any was.
    int importMobileContexts(const std::vector<MobileContext>& contexts);
    // The phone's closes, reopens, pins and unpins. Posts a change when one was made.
    void applyMobileContextChanges(const std::vector<MobileContextChange>& changes);
    // Contexts made directly that still await a consolidation pass.
    std::set<std::int64_t> manualContextsAwaitingConsolidation();
    // Those of them with an activity that started after the last consolidation.
    std::set<std::int64_t> manualContextsWithNewActivities();

    // --- Context and session flags ---

    // A flag's reason and when it was set.
    struct FlagNote {
        std::string reason;
        Date flaggedAt;

        friend bool operator==(const FlagNote&, const FlagNote&) = default;
    };

    // Flags the live context with the cleaned reason and a snapshot of it and of its activities
    // overlapping the interval. Answers true when a new flag was stored; an existing flag only
    // gets the new reason (its time and snapshot stay). Unknown and merged contexts are left
    // alone. Posts a change when a row was written.
    bool flagContext(std::int64_t contextID, const std::string& reason, DateInterval interval, Date at);
    // Removes the context's flag; posts a change when there was one.
    void unflagContext(std::int64_t contextID);
    // Flags the session, as flagContext does, but only while the session still belongs to that
    // context and starts at that second (session ids are reused).
    bool flagSession(std::int64_t sessionID, std::int64_t contextID, Date sessionStart, const std::string& reason,
        Date at);
    // Removes the session's flag; posts a change when there was one.
    void unflagSession(std::int64_t sessionID);
    std::optional<FlagNote> contextFlag(std::int64_t contextID);
    // The flags of the sessions still stored with those ids.
    std::map<std::int64_t, FlagNote> sessionFlags(const std::set<std::int64_t>& sessionIDs);
    // The newest `limit` flags, newest first: of contexts and sessions, or of sessions only.
    std::vector<ContextFlagEntry> recentFlags(std::int64_t limit, bool includingContexts);
    // The flags set in [interval.start, interval.end), oldest first.
    std::vector<ContextFlagEntry> flags(DateInterval interval);
    // What a flag keeps of the context and of its activities overlapping the interval.
    ContextFlagSnapshot contextFlagSnapshot(const ContextRecord& record, DateInterval interval);
    // What a flag keeps of the session and its activities.
    ContextFlagSnapshot sessionFlagSnapshot(const SessionRecord& session);

    // --- AI memory ---

    // The stored memory; the empty memory when none is stored or it does not read.
    AIMemory aiMemory();
    // Stores the memory when one is given, and always the day it now reflects. Posts nothing.
    void saveAIMemory(const std::optional<AIMemory>& memory, Date reflectedDay);
    // Whether recording that began at or after `since` and reaches into the day still awaits
    // analysis: a segment in no batch, or a failed batch not given up (see
    // failedBatchAttemptLimit). Older work is given up.
    bool hasPendingAnalysis(DateInterval day, Date since);
    // What the memory rule is shown of the day: the contexts created in it, the user's
    // corrections and flags of it, and the statistics of all contexts made before its end.
    AIMemoryInput::Observation memoryObservation(DateInterval day);

    // --- Context spent time ---

    // Measured activities by activity id, handed back on the next call so that final ones are
    // not measured again.
    using SpentTimeCache = std::map<std::int64_t, ContextSpentTime::Activity>;
    struct SpentSeconds {
        std::map<std::int64_t, double> totals; // every requested context
        SpentTimeCache cache; // the activities of the requested contexts only

        friend bool operator==(const SpentSeconds&, const SpentSeconds&) = default;
    };

    // The recorded seconds inside the contexts' activities over all time, plus the provisional
    // time the judgments after the last analysed activity gave them. Only activities whose
    // cached measurement is not final, or whose context or times changed, read their frames.
    SpentSeconds spentSeconds(const std::set<std::int64_t>& contextIDs, const SpentTimeCache& cache);

    // --- Session writing (building blocks: they join the caller's transaction and post nothing) ---

    // The latest end and latest start of one context's activities in a batch.
    struct LatestTimes {
        Date latestEnd;
        Date latestStart;

        friend bool operator==(const LatestTimes&, const LatestTimes&) = default;
    };

    // Writes one context's part of a session plan: inserts the new sessions (times 0 until the
    // caller recomputes them), points activities at sessions and renames sessions. A planned
    // activity is the planned activity id at its index. Activities and sessions of other
    // contexts, indices out of range and empty names are skipped.
    void writeSessionPlan(const std::vector<SessionPlan::NewSession>& newSessions,
        const std::vector<SessionPlan::Assignment>& assignments, const std::map<std::int64_t, std::string>& renamed,
        std::int64_t contextID, const std::vector<std::int64_t>& plannedActivityIDs);
    // The same for a plan about stored activities only: assignments of planned activities are
    // skipped.
    void writeStoredSessionPlan(const std::vector<SessionPlan::NewSession>& newSessions,
        const std::vector<SessionPlan::Assignment>& assignments, const std::map<std::int64_t, std::string>& renamed,
        std::int64_t contextID);
    // Per context, the latest end and start of its activities; the two lists are walked side by
    // side up to the shorter one, and activities without a context are left out.
    static std::map<std::int64_t, LatestTimes> latestTimesByContext(
        const std::vector<BatchPlan::Activity>& activities, const std::vector<std::optional<std::int64_t>>& contextIDs);

    // --- Notes ---

    struct RecentNotes {
        std::vector<ContextNoteRecord> notes; // oldest first
        std::int64_t total = 0; // notes of the context in all

        friend bool operator==(const RecentNotes&, const RecentNotes&) = default;
    };

    // The context's notes, oldest first (by creation time in milliseconds, then id).
    std::vector<ContextNoteRecord> notes(std::int64_t contextID);
    std::optional<ContextNoteRecord> note(std::int64_t id);
    // The newest `limit` notes, oldest of them first, and how many the context has.
    RecentNotes recentNotes(std::int64_t contextID, std::int64_t limit);
    // Stores the trimmed text on the context the id resolves to; nothing for a blank text or an
    // unknown context. Posts a change when a note was stored.
    std::optional<ContextNoteRecord> addNote(
        std::int64_t contextID, const std::string& text, Date createdAt, const std::optional<std::string>& agent);
    // Answers whether the text changed; a blank text changes nothing. Posts a change when it did.
    bool updateNoteText(std::int64_t id, const std::string& text);
    // Answers whether a note was deleted. Posts a change when one was.
    bool deleteNote(std::int64_t id);
    // Applies the phone's note changes, each once: the applied ones are remembered for as long as
    // the phone still sends them. A note the phone creates keeps the phone's id, unless that id
    // lies above largestImportedID: then it is logged and left to be tried again. Posts a change
    // when a note was inserted, changed or deleted.
    void applyPhoneNoteChanges(const std::vector<MobileNoteChange>& changes);
    // Forgets that the change was applied, so that it is applied again when it comes back.
    void forgetAppliedNoteChange(const MobileNoteChange& change);

    // --- User edits of contexts (each in one transaction, announced only when a row changed) ---

    // Sets the productivity of the context that the id resolves to through merges, recording the
    // change as a correction of the models. Answers whether it changed.
    bool setProductivity(std::int64_t contextID, ContextProductivity productivity);
    // Names this very context (merges not followed: a merged id changes nothing) with the name
    // trimmed of white space and line breaks, as the user's name, and takes its issue keys again.
    // A blank name is ignored.
    void renameContext(std::int64_t contextID, const std::string& name);
    // Sets the description (as given) of the context the id resolves to, and takes its issue keys
    // again.
    void setAbout(std::int64_t contextID, const std::string& about);
    // Sets the latest step (as given) of the context the id resolves to.
    void setLatest(std::int64_t contextID, const std::string& latest);
    // Every context with a productivity correction row, or the context it was merged into.
    std::set<std::int64_t> contextsWithProductivityCorrections();
    // The user's 20 newest productivity corrections that still stand (the context is no longer at
    // its original value), one per context after merges.
    std::vector<ProductivityCorrection> productivityCorrections();

    // --- Current context status and unproductive streak (reads) ---

    // What the newest quick judgment says the user is on.
    struct CurrentContextStatus {
        std::optional<ContextRecord> context; // resolved through merges
        std::optional<Date> judgedAt; // the newest judgment's time
        bool isUnassigned = false; // the newest judgment found no context
        std::optional<NudgeWindowPolicy::Streak> unproductive;

        friend bool operator==(const CurrentContextStatus&, const CurrentContextStatus&) = default;
    };

    CurrentContextStatus currentContextStatus();
    // The unbroken run of newest judgments on unproductive contexts (merges followed): from the
    // oldest of them, with the seconds recorded since. Nothing when the newest judgment has no
    // context or is on a productive or deleted one.
    std::optional<NudgeWindowPolicy::Streak> unproductiveStreak();

    // --- Work time, open-context averages and active contexts (reads; `to` not before `from`) ---

    // The work spans of [from, to) (activities and provisional judgments) and its recorded time
    // from the frames of [from, to].
    WorkTime workTime(Date from, Date to);
    // The same with the frame capture times given, ascending.
    WorkTime workTimeFromFrames(Date from, Date to, const std::vector<Date>& frameTimes);
    // The open-context average of each day, in the given order.
    std::vector<OpenContextAverage::Day> openContextAverages(
        const std::vector<Date>& dayStarts, Date now, const AppCalendar& calendar);
    // The contexts with time in [from, to): those of its activities as stored, and those that
    // its unanalysed judgments give recorded time (resolved through merges).
    std::set<std::int64_t> activeContextIDs(Date from, Date to, const AppCalendar& calendar);

    // --- Session and judgment lookups for the analysis passes (reads) ---

    struct SessionActivities {
        SessionRecord session;
        std::vector<ActivityRecord> activities; // by start, then id

        friend bool operator==(const SessionActivities&, const SessionActivities&) = default;
    };
    struct JudgedContext {
        Date judgedAt;
        std::int64_t contextID = 0;

        friend bool operator==(const JudgedContext&, const JudgedContext&) = default;
    };
    // A judgment with its context (one merge step followed) and the app and host it saw.
    struct JudgedScreen {
        Date judgedAt;
        std::int64_t contextID = 0;
        std::optional<std::string> bundleID;
        std::optional<std::string> host;

        friend bool operator==(const JudgedScreen&, const JudgedScreen&) = default;
    };

    // The contexts (as stored, merged ones included) that have activities without a session.
    std::vector<std::int64_t> contextsWithUnsessionedActivities();
    // The context's latest session that starts before the time, with its activities.
    std::optional<SessionActivities> sessionBefore(std::int64_t contextID, Date time);
    // The session's activities, by start, then id.
    std::vector<ActivityRecord> activities(std::int64_t sessionID);
    // The latest activity start; nothing without activities.
    std::optional<Date> latestActivityStart();
    // The judgments with a context that the user corrected, with from <= judged_at <= to, by time.
    std::vector<JudgedContext> correctedJudgments(Date from, Date to);
    // The judgments after the time whose context row exists, by time, then id.
    std::vector<JudgedScreen> judgments(Date after);

    // --- Merge and delete ---

    // Context id to the open/closed state a context had before an operation changed it; the
    // status refresh gives a context found due for an automatic close that state back.
    using PriorStates = std::map<std::int64_t, StatusTiming::State>;

    // The user's merge of one live context into another: answers targetID when merged, nothing
    // when the ids are equal, unknown or already merged. Posts a change when merged.
    std::optional<std::int64_t> merge(std::int64_t sourceID, std::int64_t targetID);
    // Moves the sources' activities, sessions, judgments and notes to the target and links the
    // sources (and whatever was merged into them) to it; the target takes the merged open/closed
    // state, the oldest creation time and the merged project assignment. Answers the target's
    // prior state when the merge changed it. A building block: the caller refreshes statuses.
    PriorStates mergeContexts(const std::vector<std::int64_t>& sourceIDs, std::int64_t targetID);
    // The status facts of one context that the merge rule needs; nothing for an unknown id.
    std::optional<StatusTiming::MergedContext> mergedContextInfo(std::int64_t id);
    // Deletes the live context and every context merged into it. Posts a change when one was.
    void deleteContext(std::int64_t id);
    // The body of deleteContext: removes the contexts' rows and those of their activities,
    // sessions, notes, corrections and status history (their flags go with the rows), leaves
    // their judgments without a context, and raises "highestDeletedContext" so that the ids are
    // never given out again. Answers the deleted ids. A building block.
    std::vector<std::int64_t> deleteContextRows(std::int64_t id);

    // --- Context updates from the analysis (building blocks: they run in the caller's
    // transaction and post nothing; the first failing statement throws) ---

    // The contexts that moves gave or took an activity, and the prior states of contexts that a
    // move reopened.
    struct MoveOutcome {
        std::set<std::int64_t> touched;
        PriorStates priorStates;

        friend bool operator==(const MoveOutcome&, const MoveOutcome&) = default;
    };

    // Merges each entry's mergeable candidates (the consolidation rules and a shared project
    // decide) into the kept context and names it; entries whose kept context is not live are
    // skipped. Answers the prior states, the first recorded one of a context kept.
    PriorStates applyMerges(const std::vector<ConsolidationPlan::Merge>& merges);
    // Writes the latest step of each live context named, even the same text again.
    void applyLatests(const std::vector<ConsolidationPlan::Latest>& latests);
    // Moves activities to live contexts (or out of every context), leaving them without a session;
    // a closed target reopens when its status rules allow it.
    MoveOutcome applyMoves(const std::vector<ConsolidationPlan::Move>& moves);
    // Leaves the contexts' activities from `since` on without a session and recomputes the
    // contexts' last activity.
    void detachSessions(const std::set<std::int64_t>& contextIDs, Date since);
    // Stores the point the consolidation reached, fraction of a second kept. Also a single
    // statement on its own, outside any transaction; posts nothing.
    void setLastConsolidation(Date time);
    // Closes each context after the idle time following the activity it names (which must be
    // its own), unless its status rules keep it open; `wasProductive` holds each close's
    // productivity from before the plan, and a close missing from it is skipped.
    void applyCloses(const std::vector<ConsolidationPlan::Close>& closes, Date time,
        const std::map<std::int64_t, bool>& wasProductive);
    // Renames, latest steps and projects (only for a context without one) decided from a
    // screen judgment.
    void applyScreenChanges(const std::vector<ScreenChange>& changes);

    // --- Analysis batches and logged activities ---

    // Stores one analysed batch in one transaction: the done batch (replacing the failed batches
    // that covered any of its segments), the new contexts (ids above every id in use or deleted),
    // the activities linked to their contexts (merges followed), the updates, renames, statuses
    // and session plans, then the session clean-up, the status refresh and the current-context
    // correction. Latest step, return activity and status change only for contexts no later
    // batch has reached. A segment already in a done batch makes it throw and store nothing.
    // Posts a change.
    void applyBatchPlan(const BatchPlan& plan, std::int64_t promptVersion);
    // A failed batch is analysed again until it has failed this often; then it is given up.
    static constexpr std::int64_t failedBatchAttemptLimit = 3;
    // Records a failed analysis of the segments: one more attempt of the one failed batch
    // covering them, or else a new failed batch replacing every failed batch that covers any of
    // them. Answers that batch's attempts. Posts nothing.
    std::int64_t recordFailedBatch(const std::vector<SegmentBatching::Segment>& segments, Date start, Date end);
    // The failed batches that start at or after `since` and have not been given up, oldest
    // first, each with the segments that still have frames; batches without any are left out.
    std::vector<SegmentBatching::Batch> failedBatches(Date since);
    // Writes the split pass's session plans of stored activities, each for its context, then
    // cleans up the sessions. Posts a change.
    void applySessionPlans(const std::vector<std::pair<std::int64_t, SessionPlan>>& plans);
    // Moves "lastConsolidation" back to one second before the start (whole seconds) when it had
    // reached it, so that the next consolidation sees a late batch. A building block.
    void rewindLastConsolidation(Date start);

    // Renames live contexts: a name the user chose stays, and an empty proposed name or
    // description keeps the stored one, so either may change alone. A building block.
    void applyRenames(const std::vector<ConsolidationPlan::Rename>& renames);
    // Deletes the sessions left without activities and makes every other session span exactly
    // its activities. A building block.
    void cleanUpSessions();

    // --- Consolidation plan application ---

    // Applies a consolidation plan in one transaction, in this order: the productivity of the
    // closed contexts before the plan, project changes, merges, renames, latest steps, moves,
    // detached sessions of the touched contexts from `since` on, the session clean-up, the
    // consolidated manual contexts, "lastConsolidation" = consolidatedAt, closes at
    // consolidatedAt and the status refresh. Answers the contexts the moves touched, ascending.
    // Posts a change.
    std::vector<std::int64_t> applyConsolidationPlan(const ConsolidationPlan& plan, Date since, Date consolidatedAt,
        const std::set<std::int64_t>& manualContextIDs);
    // Whether the context each close names (merges followed) is productive, under the close's
    // own id; false for a context that is gone. A building block.
    std::map<std::int64_t, bool> productivityBeforeCloses(const std::vector<ConsolidationPlan::Close>& closes);
    // Sets or clears the projects of live contexts, never one the user chose; unknown projects
    // change nothing. A building block.
    void applyProjectChanges(const std::vector<ConsolidationPlan::ProjectChange>& changes);
    // The point the last consolidation reached; nothing when never written.
    std::optional<Date> lastConsolidation();

    // --- Session split ---

    // The context's sessions, by start, then id.
    std::vector<SessionRecord> contextSessions(std::int64_t contextID);
    // The contexts merged directly into the context, newest activity first.
    std::vector<ContextRecord> mergedContexts(std::int64_t contextID);
    // Moves the sessions (those still stored as passed) with their activities and session flags
    // from the live context to a new context named by the user or back to a context merged
    // directly into it, which becomes live again. Both contexts keep consistent creation times,
    // last activity, return activity and status. Answers the receiving context; nothing, without
    // any change, when nothing can be split (the source would be left without sessions, the
    // sessions hold no activity, the name is blank). Posts a change when it split.
    std::optional<std::int64_t> splitSessions(
        const std::vector<SessionRecord>& sessions, std::int64_t contextID, const SessionSplitDestination& destination);

    // --- Screen judgment ---

    // What applying a screen judgment did.
    struct AppliedScreenJudgment {
        Date judgedAt; // the time the judgment row was stamped with (the judgment's own when none was recorded)
        std::optional<std::int64_t> contextID; // the screen's context after every change, through merges
        std::optional<std::int64_t> createdContextID;

        friend bool operator==(const AppliedScreenJudgment&, const AppliedScreenJudgment&) = default;
    };

    // Records the screen (joining its context through merges, or creating the new detected one),
    // stores its guess and subject chain, then applies the judgment's moves, merges and changes,
    // all in one transaction between two status refreshes. Always posts a change.
    AppliedScreenJudgment applyScreenJudgment(const ScreenJudgment& judgment);
    // Stores the guess on the judgment and, when it has a subject, joins the chains of the same
    // subject under the earliest start (or starts one at `time`); answers the chain's start. A
    // building block.
    std::optional<Date> saveGuess(const ScreenJudgment::Guess& guess, std::int64_t judgmentID, Date time);
    // The newest judgment: largest judged_at, ties by largest id.
    std::optional<std::int64_t> latestJudgmentID();
    // Up to four guessed screens before the date, oldest first, each at most 30 minutes before the
    // next newer one (the newest at most 30 minutes before the date).
    std::vector<quorvel::JudgedScreen> recentJudgedScreens(Date before);
    // The stage of each of the contexts that has one.
    std::map<std::int64_t, ContextStage> contextStages(const std::vector<std::int64_t>& contextIDs);

    // --- Screen judgment changes (building blocks of applyScreenJudgment) ---

    // The judgment row the screen judgment recorded, and the one it may not move.
    struct ScreenJudgmentRow {
        std::optional<std::int64_t> id; // the new row
        std::optional<Date> subjectSince; // the new row's subject chain start
        std::optional<std::int64_t> unmovable; // the newest row, when the screen was not recorded
    };
    // The judgments moved and the contexts they left and reached (rows gathered into a subject
    // context reach no destination).
    struct ScreenMoves {
        std::set<std::int64_t> movedJudgments;
        std::set<std::int64_t> sourceContexts;
        std::set<std::int64_t> destinationContexts;

        friend bool operator==(const ScreenMoves&, const ScreenMoves&) = default;
    };

    // Moves, subject gathering, merges and context changes of the judgment, then the last activity
    // of touched contexts, the removal of emptied detected contexts nobody edited, and the final
    // status refresh. Answers the screen's context resolved again.
    std::optional<std::int64_t> applyScreenJudgmentChanges(const ScreenJudgment& judgment,
        std::optional<std::int64_t> createdContextID, const ScreenJudgmentRow& row,
        std::optional<std::int64_t> contextID);
    // Moves guessed, uncorrected judgments, each once, out of unpinned contexts.
    ScreenMoves applyScreenMoves(const std::vector<ScreenJudgment::Move>& moves,
        std::optional<std::int64_t> createdContextID);
    // Moves the earlier screens of the subject chain that sit in unpinned broad contexts into the
    // created subject context.
    void gatherSubjectScreens(Date subjectStart, std::int64_t createdContextID, std::int64_t judgmentID,
        ScreenMoves& moves);
    // Whether the user touched the context or a context merged directly into it: a name or project
    // of their own, a note, a flag, a session flag or a correction.
    bool isUserEdited(std::int64_t contextID);

private:
    ContextStore(std::filesystem::path file, AppNameLookup appName, Options options);

    // Holds the store's lock. Releasing the outermost one posts "ContextStoreDidChange" once for
    // each change committed under it, so that observers may call back into the store.
    class Lock {
    public:
        explicit Lock(const ContextStore& store);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const ContextStore& store_;
        std::unique_lock<std::recursive_mutex> lock_;
    };
    Lock locked() const { return Lock(*this); }

    // The connection, finishing the opening first when an earlier attempt found the file busy.
    SQLiteConnection& connection();
    // Opens, migrates and fills in app names. Throws what opening and migrating throw.
    void prepare();
    void backfillAppNames();

    std::vector<ActivityRecord> queryActivities(
        std::string_view conditions, const std::vector<SQLiteConnection::Value>& values);
    std::vector<OpenContextHistory::Record> queryOpenCounts(
        std::string_view conditions, const std::vector<SQLiteConnection::Value>& values);
    std::vector<ContextRecord> queryContexts(
        std::string_view conditions, const std::vector<SQLiteConnection::Value>& values);
    std::optional<std::string> stateText(const std::string& name);
    // The settings the store reads.
    const UserDefaults& settings() const;
    // The usage count and count history of a close at `at`.
    void recordClose(bool isProductive, Date at);
    // The context that `contextID` resolves to through merges, with its state; nothing for an
    // unknown or unresolvable id.
    std::optional<std::pair<ContextRecord, StatusTiming::State>> resolvedState(std::int64_t contextID);
    void setStateText(const std::string& name, const std::string& text);

    // A new row of `contexts`, open, with an id above every id in use and every deleted id
    // unless one is given.
    struct NewContextRow {
        std::optional<std::int64_t> id;
        ContextProductivity productivity = ContextProductivity::productive;
        std::string name;
        std::string about;
        Date createdAt; // also its last activity
        std::int64_t promptVersion = 0;
        bool isDetected = true;
        std::optional<ContextStage> stage;
    };
    std::int64_t insertContextRow(const NewContextRow& row);
    // The rows of the queued record changes, each kind loaded with one query.
    Registration::Rows registrationRows(const std::vector<Registration::Change>& changes);
    // Whether the statement yields a row.
    bool hasRow(std::string_view sql, const std::vector<SQLiteConnection::Value>& values);

    const std::filesystem::path file_;
    const AppNameLookup appName_;
    const std::shared_ptr<NotificationCenter> notifications_;
    const std::shared_ptr<UserDefaults> settings_;
    const std::function<Date()> now_;

    mutable std::recursive_mutex mutex_;
    mutable int lockDepth_ = 0; // guarded by mutex_
    mutable int unpostedChanges_ = 0; // guarded by mutex_: commits that changed something, not yet announced
    std::set<std::int64_t> loggedPhoneContextRefusals_; // guarded by mutex_: phone ids refused and logged
    std::unique_ptr<SQLiteConnection> db_; // guarded by mutex_; null until opened
    bool isPrepared_ = false; // guarded by mutex_: migrated and app names filled in
};

} // namespace quorvel
