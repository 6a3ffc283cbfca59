#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Actor.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ConnectionStatus.hpp"
#include "ModelCore/ModelConnection.hpp"
#include "ModelCore/ProviderClient.hpp"

namespace quorvel {

class Clock;
class CodexRunner;
class ModelConnections;
class ModelKeychain;

// The app's service between the model settings and the providers: it checks connections (one
// check per connection at a time; a check made stale by an edit records nothing), lists models
// for the connection sheet before a key is saved, and stops the codex tool when the app quits.
// Results go into ModelConnections on the main executor, which the settings pages observe. An
// actor; the keyring is read on the worker pool.
class ModelGateway : public std::enable_shared_from_this<ModelGateway> {
public:
    static constexpr double listingTimeout = 20; // seconds

    struct Environment {
        Executor main; // where `connections` lives
        std::shared_ptr<ModelConnections> connections;
        std::shared_ptr<const ModelKeychain> keychain;
        ProviderClient client;
        std::shared_ptr<CodexRunner> codex;
        std::shared_ptr<Clock> clock;
        ProviderHosts hosts;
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
    // Shuts the codex runner down (the app starts no model calls to cancel).
    boost::asio::awaitable<void> stop();

private:
    explicit ModelGateway(Environment environment);

    struct Check {
        std::int64_t revision;
        Task<std::optional<ConnectionStatus>> task;
    };

    boost::asio::awaitable<std::optional<ConnectionStatus>> statusIsolated(
        ModelConnection connection, std::int64_t revision);
    boost::asio::awaitable<std::optional<ConnectionStatus>> runCheck(ModelConnection connection, std::int64_t revision);
    boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> listModelsIsolated(
        ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey);
    boost::asio::awaitable<void> stopIsolated();

    Actor actor_;
    Environment environment_;
    std::map<Uuid, Check> refreshing_;
    std::map<Uuid, double> lastChecked_; // boot time of the end of each connection's last check
};

} // namespace quorvel
