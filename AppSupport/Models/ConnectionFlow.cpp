#include "AppSupport/Models/ConnectionFlow.hpp"

#include <set>

#include "Foundation/Task.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/ModelGateway.hpp"

namespace quorvel {

namespace {

std::set<Uuid> connectionIDs(const ModelConnections& store)
{
    std::set<Uuid> ids;
    for (const auto& connection : store.connections())
        ids.insert(connection.id);
    return ids;
}

} // namespace

LocalizedText ConnectionFlow::message(Failure failure)
{
    switch (failure) {
    case Failure::keySave:
        return LocalizedText::key("connectionKeySaveError");
    case Failure::keyRejected:
        return LocalizedText::key("connectionKeyRejected");
    case Failure::unreachable:
        break;
    }
    return LocalizedText::key("connectionUnreachable");
}

ConnectionFlow::ConnectionFlow(std::shared_ptr<ModelConnections> store, ModelServices services)
    : store_(std::move(store))
    , services_(std::move(services))
{
}

bool ConnectionFlow::isShared() const
{
    return services_.isShared(*store_);
}

ConnectionFlow::Result<Uuid> ConnectionFlow::save(
    ModelKind kind, const ConnectionInput& input, std::optional<Uuid> editing) const
{
    const auto before = connectionIDs(*store_);
    std::optional<Uuid> id;
    if (!editing)
        id = store_->add(kind, input.name, input.baseURL, input.apiKey);
    else if (store_->update(*editing, input.name, input.baseURL, input.apiKey))
        id = editing;
    if (!id)
        return Failure::keySave;
    if (isShared()) {
        if (!before.contains(*id))
            recordConnected(kind);
        store_->setChecking(true, *id);
        startCheck(*id);
    }
    return *id;
}

boost::asio::awaitable<ConnectionFlow::Result<Uuid>> ConnectionFlow::connect(ModelKind kind, ConnectionInput input) const
{
    const auto listed = co_await services_.gateway->listModels(kind, input.baseURL, input.apiKey);
    if (const auto* failure = std::get_if<ModelFailure>(&listed))
        co_return failure->code() == ModelFailure::Code::keyRejected ? Failure::keyRejected : Failure::unreachable;
    const auto before = connectionIDs(*store_);
    const auto id = store_->add(kind, input.name, input.baseURL, input.apiKey);
    if (!id)
        co_return Failure::keySave;
    store_->setStatus(ConnectionStatus::connected, *id);
    store_->setModels(std::get<std::vector<ModelInfo>>(listed), *id);
    if (!before.contains(*id) && isShared())
        recordConnected(kind);
    co_return *id;
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ConnectionFlow::check(Uuid id) const
{
    return services_.gateway->status(id);
}

void ConnectionFlow::startCheck(Uuid id) const
{
    Task<void>::spawn(services_.main, [gateway = services_.gateway, id](CancellationToken) -> boost::asio::awaitable<void> {
        co_await gateway->status(id);
    });
}

void ConnectionFlow::recordConnected(ModelKind kind) const
{
    if (services_.track)
        services_.track(UsageEvent::ModelConnected { UsageEvent::provider(kind) });
}

} // namespace quorvel
