#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include <type_traits>
#include <variant>

#include "AppSupport/AppChannel.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

boost::asio::awaitable<void> ContextRegistrar::perform(const std::vector<Registration::Step>& steps,
    const Connection& connection, ContextStore& store, const AppCalendar& calendar)
{
    const auto self = shared_from_this();
    for (const auto& step : steps) {
        if (std::holds_alternative<Registration::Step::DropQueue>(step.value)) {
            auto reset = [](ContextStore& store) { store.resetRegistration(); };
            co_await store.call(std::move(reset));
        } else if (std::holds_alternative<Registration::Step::DeleteSyncData>(step.value)) {
            checkGeneration(connection);
            std::string method = "DELETE";
            std::string path = "sync-data";
            std::vector<AccountClient::QueryItem> query;
            std::optional<AccountClient::Body> body;
            std::string token = connection.token;
            std::vector<long> accepting; // only 2xx
            co_await connection.client.request(
                std::move(method), std::move(path), std::move(query), std::move(body), std::move(token), std::move(accepting));
        } else if (std::holds_alternative<Registration::Step::SendHeartbeat>(step.value)) {
            co_await sendHeartbeat(connection, store);
        } else if (std::holds_alternative<Registration::Step::ReceiveMobileChanges>(step.value)) {
            co_await receiveMobileChanges(connection, store);
        } else if (const auto* queueAll = std::get_if<Registration::Step::QueueAll>(&step.value)) {
            checkGeneration(connection);
            auto requeue = [hash = queueAll->accountHash, calendar](ContextStore& store) {
                store.queueAllRegistrations(hash, calendar);
            };
            co_await store.call(std::move(requeue));
        }
    }
}

boost::asio::awaitable<void> ContextRegistrar::send(const Registration::Request& request, const Connection& connection)
{
    checkGeneration(connection);
    auto body = request.body(connection.cipher);
    std::string path = request.path();
    std::string token = connection.token;
    bool accepted = false;
    if (body)
        accepted = co_await connection.client.put(std::move(path), std::move(*body), std::move(token));
    else
        accepted = co_await connection.client.deletePath(std::move(path), std::move(token));
    if (accepted)
        co_return;
    // Refused (400, 413): a nested context goes up in its parts; anything else is given up.
    const auto parts = request.flattened();
    if (parts.empty()) {
        log_.error("맥락 등록 거부: " + request.path());
        co_return;
    }
    for (const auto& part : parts)
        co_await send(part, connection);
}

boost::asio::awaitable<void> ContextRegistrar::sendBatch(
    const std::vector<Registration::Request>& requests, const Connection& connection, ContextStore& store)
{
    for (const auto& request : requests) {
        if (needsHeartbeat())
            co_await sendHeartbeat(connection, store);
        co_await send(request, connection);
    }
}

boost::asio::awaitable<void> ContextRegistrar::uploadEventBatches(
    const Connection& connection, ContextStore& store, const AppCalendar& calendar, std::optional<Date> since)
{
    const auto self = shared_from_this();
    for (;;) {
        co_await sendHeartbeatIfNeeded(connection, store);
        auto read = [calendar, since](ContextStore& store) {
            return store.eventRegistrationBatch(eventBatchLimit, calendar, since);
        };
        const auto batch = co_await store.call(std::move(read));
        if (!batch)
            co_return;
        const auto requests = Registration::requests(*batch);
        co_await sendBatch(requests, connection, store);
        // Events register no context icons.
        auto complete = [&seqs = batch->seqs](ContextStore& store) { store.completeRegistrations(seqs, {}); };
        co_await store.call(std::move(complete));
    }
}

boost::asio::awaitable<void> ContextRegistrar::syncPass(const Connection& connection, ContextStore& store)
{
    const auto self = shared_from_this();
    const auto calendar = AppChannel::calendar();
    auto readHash = [](ContextStore& store) { return store.registeredTokenHash(); };
    const auto registered = co_await store.call(std::move(readHash));
    const auto steps = Registration::onSteps(connection.token, connection.cipher.keyID(), registered);
    co_await perform(steps, connection, store, calendar);
    auto requeueIcons = [](ContextStore& store) { store.enqueueChangedContextIcons(); };
    co_await store.call(std::move(requeueIcons));

    std::set<Registration::AppSiteKey> skip;
    co_await uploadEventBatches(connection, store, calendar, calendar.startOfDay(environment_.clock->now()));
    co_await sendHeartbeatIfNeeded(connection, store);
    for (;;) {
        auto read = [](ContextStore& store) {
            auto batch = store.recordRegistrationBatch(recordBatchLimit);
            if (batch)
                store.addIconUploads(batch->rows.appSiteKeys());
            return batch;
        };
        const auto batch = co_await store.call(std::move(read));
        if (!batch)
            break;
        const auto requests = Registration::requests(*batch);
        co_await sendBatch(requests, connection, store);
        auto complete = [&seqs = batch->seqs, &requests](ContextStore& store) {
            store.completeRegistrations(seqs, requests);
        };
        co_await store.call(std::move(complete));
        co_await uploadIcons(connection, store, skip);
        co_await sendHeartbeatIfNeeded(connection, store);
    }
    co_await syncJudgmentBoundary(connection, store);
    co_await uploadEventBatches(connection, store, calendar, std::nullopt);
    co_await uploadIcons(connection, store, skip);
    co_await sendHeartbeat(connection, store);
}

} // namespace quorvel
