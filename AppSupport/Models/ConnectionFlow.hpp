#pragma once

#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Models/ModelServices.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ConnectionInput.hpp"
#include "ModelCore/ConnectionStatus.hpp"
#include "ModelCore/LocalizedText.hpp"
#include "ModelCore/ModelKind.hpp"

namespace quorvel {

class ModelConnections;

// The one road by which a model connection is saved, verified before saving, or checked again,
// from the connection sheet and from onboarding. Over the shared store a save records a new
// connection's usage event and starts its check; over any other store it only saves. Main
// executor only.
class ConnectionFlow {
public:
    enum class Failure { keySave, keyRejected, unreachable };
    // "connectionKeySaveError", "connectionKeyRejected", "connectionUnreachable".
    static LocalizedText message(Failure failure);

    template <class T> using Result = std::variant<T, Failure>;

    ConnectionFlow(std::shared_ptr<ModelConnections> store, ModelServices services);

    // Adds (editing none; a provider kind that exists already is updated) or updates the
    // connection. keySave when the keyring refused the key or the edited connection is gone; the
    // connection list is unchanged then. Over the shared store the saved connection is marked as
    // being checked and its check started, without waiting for it.
    Result<Uuid> save(ModelKind kind, const ConnectionInput& input, std::optional<Uuid> editing) const;
    // Lists the provider's models for the values first and saves only when that worked, storing
    // the connection as connected with the listed models. keyRejected when the provider refused
    // the key, unreachable for every other failed listing (codex has nothing to list), keySave
    // as for save.
    boost::asio::awaitable<Result<Uuid>> connect(ModelKind kind, ConnectionInput input) const;
    // Checks a saved connection through the gateway, which records the outcome on the shared
    // store; none for an unknown id.
    boost::asio::awaitable<std::optional<ConnectionStatus>> check(Uuid id) const;
    // Starts check(id) on the main executor and forgets it.
    void startCheck(Uuid id) const;

    bool isShared() const;

private:
    void recordConnected(ModelKind kind) const;

    std::shared_ptr<ModelConnections> store_;
    ModelServices services_;
};

} // namespace quorvel
