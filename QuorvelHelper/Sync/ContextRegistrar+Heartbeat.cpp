#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include <cmath>

#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextCore/Sync/Registration+Records.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

// Milliseconds since 1970, any fraction of a millisecond dropped toward zero.
Registration::Milliseconds heartbeatMilliseconds(Date date)
{
    return static_cast<Registration::Milliseconds>(std::trunc(date.secondsSince1970() * 1000));
}

std::optional<Registration::Milliseconds> heartbeatMilliseconds(const std::optional<Date>& date)
{
    return date ? std::optional(heartbeatMilliseconds(*date)) : std::nullopt;
}

} // namespace

boost::asio::awaitable<void> ContextRegistrar::sendHeartbeatIfNeeded(const Connection& connection, ContextStore& store)
{
    if (needsHeartbeat())
        co_await sendHeartbeat(connection, store);
}

boost::asio::awaitable<void> ContextRegistrar::sendHeartbeat(const Connection& connection, ContextStore& store)
{
    const auto self = shared_from_this();
    // The contexts left behind go up with their last state; the one the user is back in stays.
    const auto left = leftContextIDs_;
    for (const auto id : left) {
        if (id == currentID_)
            continue;
        auto enqueue = [id](ContextStore& store) { store.enqueueRegistration(Registration::Kind::context, id); };
        co_await store.call(std::move(enqueue));
        leftContextIDs_.erase(id);
    }
    checkGeneration(connection);

    const auto sentID = currentID_;
    const auto signal = currentFlowSignal();
    const auto now = heartbeatMilliseconds(environment_.clock->now());
    Registration::Heartbeat heartbeat;
    heartbeat.at = now;
    heartbeat.currentContextId = sentID;
    heartbeat.currentLastActivityAt = heartbeatMilliseconds(currentLastActivity_);
    heartbeat.flowOn = signal.isOn;
    heartbeat.flowEndsAt = heartbeatMilliseconds(signal.endsAt);
    heartbeat.flowStartsAt = heartbeatMilliseconds(signal.nextStart);
    heartbeat.lastActiveAt = signal.awaySince ? heartbeatMilliseconds(*signal.awaySince) : now;
    heartbeat.autoOffSeconds = signal.autoOffSeconds;
    heartbeat.productiveBudget = signal.productiveBudget;
    heartbeat.keyId = connection.cipher.keyID();
    const Json json = heartbeat;
    std::string path = "heartbeat";
    std::string body = json.dump();
    std::string token = connection.token;

    // A heartbeat the server refuses (400, 413) counts as delivered: sending it again would not help.
    co_await connection.client.put(std::move(path), std::move(body), std::move(token));
    reportedCurrentID_ = sentID;
    reportedFlow_ = signal;
}

} // namespace quorvel
