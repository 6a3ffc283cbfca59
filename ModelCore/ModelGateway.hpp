#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Rules/RuleAction.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Actor.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/OneShot.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ConnectionStatus.hpp"
#include "ModelCore/ModelAssignment.hpp"
#include "ModelCore/ModelConnection.hpp"
#include "ModelCore/ModelGatewayError.hpp"
#include "ModelCore/ModelTask.hpp"
#include "ModelCore/ProviderClient.hpp"

namespace quorvel {

class Clock;
class CodexRunner;
class ModelConnections;
class ModelKeychain;
class ModelUsageStore;

// The service between the model settings and the providers: it checks connections (one check
// per connection at a time; a check made stale by an edit records nothing), lists models for the
// connection sheet before a key is saved, and stops the codex tool at quit. Results go into
// ModelConnections on the main executor, which the settings pages observe.
//
// The helper also makes its model calls here: a rule's call resolves the rule's connection,
// model, effort and key, goes over HTTP or through the codex tool, is decoded and checked, tried
// again after waits, recorded as usage rows, and leaves the rule's failure (or clears it) in
// ModelConnections. An actor: every read and write of ModelConnections hops to the main
// executor, and a connection's revision guards a resolved target against edits made meanwhile;
// the keyring is read on the worker pool.
class ModelGateway : public std::enable_shared_from_this<ModelGateway> {
public:
    static constexpr double listingTimeout = 20; // seconds
    // A failed check's status stands this long after the check ended.
    static constexpr double failedStatusLifetime = 60; // seconds

    // Where one call of a rule goes.
    struct Target {
        ModelConnection connection;
        std::optional<std::string> apiKey; // never for codex
        std::int64_t revision = 0; // the connection's revision when resolved
        std::string model;
        std::optional<Effort> effort;

        bool operator==(const Target&) const = default;
    };

    struct Environment {
        Executor main; // where `connections` lives
        std::shared_ptr<ModelConnections> connections;
        std::shared_ptr<const ModelKeychain> keychain;
        ProviderClient client;
        std::shared_ptr<CodexRunner> codex;
        std::shared_ptr<Clock> clock;
        ProviderHosts hosts;
        // Where each try of a call is recorded; none: no rows.
        std::shared_ptr<ModelUsageStore> usage;
        // The app language of failure texts; English when empty.
        std::function<AppLanguage::Resolved()> language;
    };

    static std::shared_ptr<ModelGateway> make(Environment environment);

    // Checks the connection and records the outcome; joins a check of the same revision that is
    // running. None for an unknown id or a check an edit made stale.
    boost::asio::awaitable<std::optional<ConnectionStatus>> status(Uuid id);
    // Checks every connection at once; returns when all checks have ended.
    boost::asio::awaitable<void> refreshAll();
    // The provider's models for a key not saved yet; unreachable without an endpoint (codex, a
    // compatible server without an address, a key that would go over plain http beyond this
    // computer) and for anything but a ModelFailure. Never throws.
    boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> listModels(
        ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey);
    // Marks the gateway as terminating (every call ends with Cancelled at its next step), cancels
    // every HTTP call in flight, shuts the codex runner down, and returns once the tries it cut
    // off have written their usage rows.
    boost::asio::awaitable<void> stop();

    // The helper's model call for a rule: the answer, decoded, holding every given action's key.
    // `task` decides the time limit, the waits between tries (a quick call is tried once) and
    // whether the images go along. Throws ModelGatewayError when no usable model serves the rule,
    // the last ModelFailure when trying again is no use, Cancelled when `token` fires (an HTTP call
    // in flight is cancelled, and its try is recorded as a failed one) or the gateway stops, and
    // any other error of the send unchanged.
    boost::asio::awaitable<RuleAnswer> answer(std::string rule, ModelTask task, std::string instructions,
        std::string prompt, std::string schema, std::vector<Bytes> images, std::vector<RuleAction> actions,
        CancellationToken token = {});
    // Whether every rule has a connection and every connection among them works; checks a
    // connection whose failed status is stale or missing. False writes the failure of the first
    // failing connection for its rules (a rule with no connection gets none written here).
    boost::asio::awaitable<bool> refreshConnections(std::vector<std::string> rules);
    // A checked status of the connection; unreachable when it is gone.
    boost::asio::awaitable<ConnectionStatus> currentStatus(Uuid id);
    // The target of one call of the rule; none when the rule has no usable connection.
    boost::asio::awaitable<std::optional<Target>> target(std::string rule);
    // One try, without retries or bookkeeping: over HTTP (kept in the call registry while it
    // runs) or through the codex tool.
    boost::asio::awaitable<ModelReply> send(Target target, ModelTask task, std::optional<std::string> instructions,
        std::string prompt, std::string schema, std::vector<Bytes> images, CancellationToken token = {});
    // HTTP calls in flight.
    boost::asio::awaitable<std::size_t> callCount();

    // The instructions a codex request without any gets.
    static constexpr const char* defaultCodexInstructions
        = "Follow the instructions in the message and answer with JSON that matches the output schema.";

private:
    explicit ModelGateway(Environment environment);

    struct Check {
        std::int64_t revision;
        Task<std::optional<ConnectionStatus>> task;
        std::shared_ptr<std::atomic<bool>> stored; // set on the main executor with the outcome
    };

    boost::asio::awaitable<std::optional<ConnectionStatus>> statusIsolated(
        ModelConnection connection, std::int64_t revision);
    boost::asio::awaitable<std::optional<ConnectionStatus>> runCheck(
        ModelConnection connection, std::int64_t revision, std::shared_ptr<std::atomic<bool>> stored);
    // Forgets the running check of this revision (a later ask starts a new one) and notes its end;
    // called once the check has stored its outcome.
    void endCheck(Uuid id, std::int64_t revision);
    boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> listModelsIsolated(
        ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey);
    boost::asio::awaitable<void> stopIsolated();

    boost::asio::awaitable<RuleAnswer> answerIsolated(std::string rule, ModelTask task, std::string instructions,
        std::string prompt, std::string schema, std::vector<Bytes> images, std::vector<RuleAction> actions,
        CancellationToken token);
    boost::asio::awaitable<bool> refreshConnectionsIsolated(std::vector<std::string> rules);
    boost::asio::awaitable<ConnectionStatus> currentStatusIsolated(Uuid id);
    // The cached status while it is connected or a failed one is fresh, else a checked one.
    boost::asio::awaitable<ConnectionStatus> decidedStatus(Uuid id, std::optional<ConnectionStatus> cached);
    boost::asio::awaitable<std::optional<Target>> targetIsolated(std::string rule);
    boost::asio::awaitable<ModelReply> sendIsolated(Target target, ModelTask task,
        std::optional<std::string> instructions, std::string prompt, std::string schema, std::vector<Bytes> images,
        CancellationToken token);
    boost::asio::awaitable<ModelReply> sendOverHttp(
        const Target& target, ModelRequest request, double timeout, CancellationToken token);
    boost::asio::awaitable<ModelReply> sendThroughCodex(const Target& target, std::optional<std::string> instructions,
        std::string prompt, std::string schema, std::vector<Bytes> images, double timeout, CancellationToken token);
    // Writes (or with none clears) the failure of each rule, on the main executor.
    boost::asio::awaitable<void> reportFailure(std::optional<ModelFailure> failure, std::vector<std::string> rules);
    boost::asio::awaitable<void> recordUsage(
        Date calledAt, const std::string& rule, const Target& target, TokenUsage usage, bool succeeded);
    AppLanguage::Resolved language() const;

    // One try of a call from its send until its usage row is written; on the actor.
    class InFlight {
    public:
        explicit InFlight(ModelGateway& gateway);
        ~InFlight();
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;

    private:
        ModelGateway& gateway_;
    };

    Actor actor_;
    Environment environment_;
    std::map<Uuid, Check> refreshing_;
    std::map<Uuid, double> lastChecked_; // boot time of the end of each connection's last check
    std::map<Uuid, Task<ModelReply>> calls_; // the HTTP calls in flight
    bool isTerminating_ = false;
    int inFlight_ = 0; // tries between their send and their usage row
    std::vector<OneShot<void>> quietWaiters_; // stops waiting for those rows
};

} // namespace quorvel
