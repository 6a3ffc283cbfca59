#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AccountCore/AccountClient.hpp"
#include "AppSupport/AccountKeychain.hpp"
#include "ContextCore/Sync/MobileContextChange.hpp"
#include "ContextCore/Sync/MobileFlowChange.hpp"
#include "ContextCore/Sync/MobileNoteChange.hpp"
#include "ContextCore/Sync/Registration+Records.hpp"
#include "ContextCore/Sync/Registration+Requests.hpp"
#include "ContextCore/Sync/RegistrationScheduler.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Url.hpp"

namespace quorvel {

class AppSiteIconRenderer;
class Clock;
class ContextStore;
class HttpClient;
class SecretStore;
class UsageReporter;

// The helper's sync bridge: one object per helper process, made by its start-up and confined to
// the main executor. It keeps what the sync steps share: the server and the store, the context
// the user is in and what the last heartbeat reported of it and of flow mode, the contexts left
// since, and the account generation, which every change of the account, the session or the sync
// switch moves on. A run reads the keyring, forms a Connection for its generation, and every
// step checks that generation before each request, so a run never talks to the server for an
// account that is no longer the current one.
//
// Settings are read where the other programs write them: the shared suite
// (AppChannel::sharedDefaults) and the standard settings.
//
// Its steps are coroutines that run on the main executor and await the store and the server;
// the caller keeps the registrar, the connection and the store alive until a step has ended.
class ContextRegistrar : public std::enable_shared_from_this<ContextRegistrar> {
public:
    using Generation = std::uint64_t;

    struct Environment {
        std::optional<Url> server; // the account server; none when the build has none
        std::shared_ptr<ContextStore> store; // none when the store could not be opened
        std::shared_ptr<HttpClient> http; // the account client's shared session
        std::shared_ptr<SecretStore> secrets; // the keyring the app's items are in
        std::string baseIdentifier; // names the keyring items and the log
        std::shared_ptr<Clock> clock; // the boot-time clock: waits count time asleep
        Executor executor; // the main executor, where everything of the registrar runs
        std::shared_ptr<NotificationCenter> center; // settings changes and "FlowClockDidChange"
        std::shared_ptr<AppSiteIconRenderer> icons; // draws the icons the phone shows; none draws none
        // Sets flow mode as the phone asked at that time (the recorder's pause controller).
        std::function<void(bool on, Date at)> applyFlowRequest;
        std::shared_ptr<UsageReporter> usage; // counts the contexts made on the phone; none counts none
    };

    // What one signed-in run talks to the server with.
    struct Connection {
        AccountClient client; // the server's client over the shared session, reporting to the process's tracer
        std::string token;
        SyncCipher cipher;
        Generation generation; // the account generation when the run began
    };

    // The account, the session or the sync switch changed while a run was under way.
    class AccountChanged : public std::exception {
    public:
        const char* what() const noexcept override { return "The account changed during the sync run"; }
    };

    // The flow-mode part of the heartbeat, compared to decide whether a new one is due.
    struct FlowSignal {
        bool isOn = false; // on or on a break
        std::optional<Date> endsAt;
        std::optional<Date> nextStart; // only while off
        std::optional<Date> awaySince;
        std::optional<std::int64_t> autoOffSeconds; // none when flow never turns itself off
        std::int64_t productiveBudget = 0;

        friend bool operator==(const FlowSignal&, const FlowSignal&) = default;
    };

    static constexpr std::int64_t recordBatchLimit = 200;
    static constexpr std::int64_t eventBatchLimit = 1000;
    static constexpr double recordedDayCheckInterval = 60;

    static std::shared_ptr<ContextRegistrar> make(Environment environment);

    ContextRegistrar(const ContextRegistrar&) = delete;
    ContextRegistrar& operator=(const ContextRegistrar&) = delete;

    bool isConfigured() const { return environment_.server.has_value(); }

    // The run loop. `start` is called once at launch: it follows the settings and the flow clock
    // from then on, and without a server empties the queue once.
    void start();
    // A setting or the flow clock changed: a new sync state is an account change, a new flow
    // signal asks for a run.
    void settingsChanged();
    // The app stored another account, session, key or sync switch; `sessionLoaded` also lifts a
    // refusal of the keyring.
    void accountChanged();
    void sessionLoaded();
    // The open-context watcher's report after each reload (only with a server): asks for a run
    // when rows are queued or another context is current than the last heartbeat reported, and
    // queues the recorded days at most once a minute.
    void currentContextChanged(std::optional<std::int64_t> id, std::optional<Date> lastActivity, bool hasQueuedChanges);
    // The user is back at the desk: the next run comes now.
    void userReturned();
    // One sync run, as the scheduler starts it.
    boost::asio::awaitable<RegistrationScheduler::Outcome> runOnce();

    const std::optional<Url>& server() const { return environment_.server; }
    const std::shared_ptr<ContextStore>& store() const { return environment_.store; }
    // The sync log: the base identifier, category "contexts".
    const Log& log() const { return log_; }

    // On unless the shared suite holds false for this server address.
    Registration::Sync currentSync() const;
    // The sync state seen at creation or at the last account change.
    Registration::Sync observedSync() const { return observedSync_; }
    Generation accountGeneration() const { return accountGeneration_; }
    // The account, the session or the sync state changed: takes the current sync state and moves
    // the generation on, so that steps of runs under way stop before their next request.
    void noteAccountChange();

    // The open-context watcher's report: a context left behind is kept for the next heartbeat.
    void noteCurrentContext(std::optional<std::int64_t> id, std::optional<Date> lastActivity);
    const std::optional<std::int64_t>& currentID() const { return currentID_; }
    const std::optional<Date>& currentLastActivity() const { return currentLastActivity_; }
    const std::set<std::int64_t>& leftContextIDs() const { return leftContextIDs_; }
    // None until a heartbeat was sent; then the context it reported (none for no context).
    const std::optional<std::optional<std::int64_t>>& reportedCurrentID() const { return reportedCurrentID_; }
    const std::optional<FlowSignal>& reportedFlow() const { return reportedFlow_; }

    // The app's items for this server (needs a server), read on the worker pool.
    boost::asio::awaitable<AccountKeychain::HelperRead> readKeychain() const;
    // The connection of a run that read these credentials and began at `generation`.
    Connection connect(AccountKeychain::Credentials credentials, Generation generation) const;
    // Throws AccountChanged when the account generation moved since the connection was formed.
    void checkGeneration(const Connection& connection) const;

    // Heartbeat.
    FlowSignal currentFlowSignal() const;
    // Nothing reported yet, another context than the reported one, or another flow signal.
    bool needsHeartbeat() const;
    boost::asio::awaitable<void> sendHeartbeatIfNeeded(const Connection& connection, ContextStore& store);
    // Queues the contexts left behind for upload, then reports the current state.
    boost::asio::awaitable<void> sendHeartbeat(const Connection& connection, ContextStore& store);

    // Brings the server's quick judgments in line with the judgment boundary: deletes those
    // before a boundary that rose, queues those between a boundary that fell and the old one.
    boost::asio::awaitable<void> syncJudgmentBoundary(const Connection& connection, ContextStore& store);

    // The steps of an account's sync plan, in order.
    boost::asio::awaitable<void> perform(const std::vector<Registration::Step>& steps, const Connection& connection,
        ContextStore& store, const AppCalendar& calendar);
    // One request of a batch; a nested context the server refuses goes up in its parts, and a
    // refused record with no parts is logged and given up.
    boost::asio::awaitable<void> send(const Registration::Request& request, const Connection& connection);
    // The queued events (from `since` on, when given), 1000 rows of each kind at a time.
    boost::asio::awaitable<void> uploadEventBatches(
        const Connection& connection, ContextStore& store, const AppCalendar& calendar, std::optional<Date> since);
    // The pass of a run with sync on: the account's plan or the phone's requests, today's events,
    // the queued records 200 lines at a time with their icons, the judgment boundary, the other
    // events, the icons left and a last heartbeat. A batch is completed only once every one of
    // its requests was taken or refused.
    boost::asio::awaitable<void> syncPass(const Connection& connection, ContextStore& store);

    // Icons. Uploads every pending app and site icon that is not in `skip`, sealed, and marks it
    // uploaded. One that cannot be drawn or that the server did not take goes into `skip` and
    // stays pending for the next pass (a failed upload is logged); a 401 ends the step.
    boost::asio::awaitable<void> uploadIcons(
        const Connection& connection, ContextStore& store, std::set<Registration::AppSiteKey>& skip);

    // The phone's requests: fetches the context, note and flow changes, imports the contexts made
    // on the phone, then applies each kind and deletes every applied request on the server. A
    // request not deleted yet is fetched and applied again by the next run; an applied note
    // change is remembered in the store until its deletion went through, so it is applied once.
    boost::asio::awaitable<void> receiveMobileChanges(const Connection& connection, ContextStore& store);
    // Creates the contexts made on the phone (each looked at once) and queues the ids whose name
    // does not open with this key, so that this Mac's version replaces them.
    boost::asio::awaitable<void> importPhoneContexts(const Connection& connection, ContextStore& store);

    // Whether a check of the recorded days is under way; another notice meanwhile starts none.
    bool isCheckingRecordedDays() const { return isCheckingRecordedDays_; }

private:
    explicit ContextRegistrar(Environment environment);

    struct RecordedDayCheck {
        Date at;
        std::int64_t day = 0;
        Date latestFrame;
    };

    RegistrationScheduler& scheduler();
    void checkRecordedDays();
    // The check started at `now`; it ends with isCheckingRecordedDays_ cleared, whatever happened.
    boost::asio::awaitable<void> recordDays(Date now);
    boost::asio::awaitable<void> queueRecordedDays(Date now);
    // The batch's requests in order, each after a heartbeat when one is due.
    boost::asio::awaitable<void> sendBatch(
        const std::vector<Registration::Request>& requests, const Connection& connection, ContextStore& store);

    // The phone's bodies come from outside: one that does not decode is an answer not understood
    // (AccountFailure server).
    template <class Decode> static auto decodedPhoneBody(Decode decode)
    {
        try {
            return decode();
        } catch (const JsonError&) {
            throw AccountFailure(AccountFailure::Code::server);
        }
    }
    // A guarded GET of a phone list: none when `absentOn404` and the server has nothing there.
    boost::asio::awaitable<std::optional<Bytes>> fetchPhoneRequests(
        const Connection& connection, std::string path, bool absentOn404);
    // A guarded DELETE of one phone request, named by its path and time stamp.
    boost::asio::awaitable<void> deletePhoneRequest(
        const Connection& connection, std::string path, std::int64_t requestedAt);
    boost::asio::awaitable<std::vector<MobileContextChange>> fetchContextChanges(const Connection& connection);
    boost::asio::awaitable<MobileNoteChange::Decoded> fetchNoteChanges(const Connection& connection);
    boost::asio::awaitable<std::optional<MobileFlowChange>> fetchFlowChange(const Connection& connection);
    boost::asio::awaitable<void> applyNoteChanges(
        const MobileNoteChange::Decoded& notes, const Connection& connection, ContextStore& store);
    boost::asio::awaitable<void> applyFlowChange(
        const std::optional<MobileFlowChange>& change, const Connection& connection, ContextStore& store);

    const Environment environment_;
    const Log log_;
    std::optional<std::int64_t> currentID_;
    std::optional<Date> currentLastActivity_;
    std::optional<std::optional<std::int64_t>> reportedCurrentID_;
    std::optional<FlowSignal> reportedFlow_;
    std::set<std::int64_t> leftContextIDs_;
    Generation accountGeneration_ = 0;
    Registration::Sync observedSync_;
    std::shared_ptr<RegistrationScheduler> scheduler_;
    std::optional<RecordedDayCheck> lastRecordedDayCheck_;
    bool isCheckingRecordedDays_ = false;
    std::vector<NotificationObserver> observers_;
};

} // namespace quorvel
