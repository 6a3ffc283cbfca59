#include "ModelCore/ModelGateway.hpp"

#include "Foundation/CallOn.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelKeychain.hpp"

namespace quorvel {

ModelGateway::ModelGateway(Environment environment)
    : actor_(Runtime::shared().executor())
    , environment_(std::move(environment))
{
}

std::shared_ptr<ModelGateway> ModelGateway::make(Environment environment)
{
    return std::shared_ptr<ModelGateway>(new ModelGateway(std::move(environment)));
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ModelGateway::status(Uuid id)
{
    const auto& connections = environment_.connections;
    auto lookup = [&connections, id] { return std::pair(connections->connection(id), connections->revision(id)); };
    auto [connection, revision] = co_await callOn(environment_.main, std::move(lookup));
    if (!connection)
        co_return std::nullopt;
    co_return co_await actor_.call(&ModelGateway::statusIsolated, shared_from_this(), std::move(*connection), revision);
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ModelGateway::statusIsolated(
    ModelConnection connection, std::int64_t revision)
{
    const Uuid id = connection.id;
    if (const auto running = refreshing_.find(id);
        running != refreshing_.end() && running->second.revision == revision) {
        const auto task = running->second.task;
        co_return co_await task.result();
    }
    auto check = [self = shared_from_this(), connection, revision](
                     CancellationToken) { return self->runCheck(connection, revision); };
    const auto task = actor_.spawn(std::move(check));
    refreshing_.insert_or_assign(id, Check { revision, task }); // an older revision's check runs on
    const auto result = co_await task.result();
    if (const auto entry = refreshing_.find(id); entry != refreshing_.end() && entry->second.revision == revision) {
        refreshing_.erase(entry);
        lastChecked_[id] = environment_.clock->bootTime();
    }
    co_return result;
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ModelGateway::runCheck(
    ModelConnection connection, std::int64_t revision)
{
    const auto& connections = environment_.connections;
    std::optional<std::string> key;
    if (connection.kind != ModelKind::codex) {
        auto read = [keychain = environment_.keychain, &connection] {
            return keychain ? keychain->readKey(connection) : std::nullopt;
        };
        key = co_await runBlocking(std::move(read));
    }
    auto begin = [&connections, &connection, revision] {
        if (connections->revision(connection.id) != revision)
            return false;
        connections->setChecking(true, connection.id);
        return true;
    };
    if (!co_await callOn(environment_.main, std::move(begin)))
        co_return std::nullopt;

    ConnectionStatus status = ConnectionStatus::connected;
    std::optional<std::vector<ModelInfo>> models;
    if (connection.kind != ModelKind::codex) {
        auto listing = co_await listModelsIsolated(connection.kind, connection.baseURL, std::move(key));
        if (auto* listed = std::get_if<std::vector<ModelInfo>>(&listing))
            models = std::move(*listed);
        else
            status = connectionStatus(std::get<ModelFailure>(listing));
    } else if (const auto problem = co_await environment_.codex->checkStatus()) {
        status = *problem == CodexProblem::notLoggedIn ? ConnectionStatus::codexNotLoggedIn
                                                       : ConnectionStatus::codexNotFound;
    } else {
        try {
            models = co_await environment_.codex->models(listingTimeout, {});
        } catch (const std::exception&) {
            // connected all the same; the listing is marked failed
        }
    }

    auto record = [&connections, &connection, revision, status, &models]() -> std::optional<ConnectionStatus> {
        if (connections->revision(connection.id) != revision)
            return std::nullopt;
        connections->setChecking(false, connection.id);
        connections->setStatus(status, connection.id);
        if (models)
            connections->setModels(*models, connection.id);
        else
            connections->markListFailed(connection.id);
        return status;
    };
    co_return co_await callOn(environment_.main, std::move(record));
}

boost::asio::awaitable<void> ModelGateway::refreshAll()
{
    const auto& connections = environment_.connections;
    auto ids = [&connections] {
        std::vector<Uuid> result;
        for (const auto& connection : connections->connections())
            result.push_back(connection.id);
        return result;
    };
    std::vector<Task<std::optional<ConnectionStatus>>> checks;
    for (const Uuid& id : co_await callOn(environment_.main, std::move(ids))) {
        auto check = [self = shared_from_this(), id](CancellationToken) { return self->status(id); };
        checks.push_back(Task<std::optional<ConnectionStatus>>::spawn(Runtime::shared().executor(), std::move(check)));
    }
    for (const auto& check : checks) {
        try {
            co_await check.result();
        } catch (const std::exception&) {
            // a check's outcome shows through the connections store
        }
    }
}

boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> ModelGateway::listModels(
    ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey)
{
    return actor_.call(
        &ModelGateway::listModelsIsolated, shared_from_this(), kind, std::move(baseURL), std::move(apiKey));
}

boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> ModelGateway::listModelsIsolated(
    ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey)
{
    const auto endpoint = ProviderEndpoint::make(kind, baseURL, std::move(apiKey), environment_.hosts);
    if (!endpoint)
        co_return ModelFailure(ModelFailure::Code::unreachable);
    std::variant<std::vector<ModelInfo>, ModelFailure> result = ModelFailure(ModelFailure::Code::unreachable);
    try {
        result = co_await environment_.client.listModels(*endpoint, listingTimeout, {});
    } catch (const ModelFailure& failure) {
        result = failure;
    } catch (const std::exception&) {
        // unreachable, as set
    }
    co_return result;
}

boost::asio::awaitable<void> ModelGateway::stop()
{
    return actor_.call(&ModelGateway::stopIsolated, shared_from_this());
}

boost::asio::awaitable<void> ModelGateway::stopIsolated()
{
    co_await environment_.codex->shutdown();
}

} // namespace quorvel
