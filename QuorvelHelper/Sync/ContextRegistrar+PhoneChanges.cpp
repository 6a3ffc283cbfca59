#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextCore/Sync/Registration+Path.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

boost::asio::awaitable<std::optional<Bytes>> ContextRegistrar::fetchPhoneRequests(
    const Connection& connection, std::string path, bool absentOn404)
{
    checkGeneration(connection);
    std::string method = "GET";
    std::string token = connection.token;
    std::vector<AccountClient::QueryItem> query;
    std::optional<AccountClient::Body> body;
    std::vector<long> accepting;
    if (absentOn404)
        accepting.push_back(404);
    auto reply = co_await connection.client.request(
        std::move(method), std::move(path), std::move(query), std::move(body), std::move(token), std::move(accepting));
    checkGeneration(connection);
    if (reply.status == 404)
        co_return std::nullopt;
    co_return std::move(reply.body);
}

boost::asio::awaitable<void> ContextRegistrar::deletePhoneRequest(
    const Connection& connection, std::string path, std::int64_t requestedAt)
{
    checkGeneration(connection);
    std::string method = "DELETE";
    std::vector<AccountClient::QueryItem> query { { "requestedAt", std::to_string(requestedAt) } };
    std::optional<AccountClient::Body> body;
    std::string token = connection.token;
    std::vector<long> accepting; // only 2xx
    co_await connection.client.request(
        std::move(method), std::move(path), std::move(query), std::move(body), std::move(token), std::move(accepting));
}

boost::asio::awaitable<std::vector<MobileContextChange>> ContextRegistrar::fetchContextChanges(
    const Connection& connection)
{
    std::string path = "mobile-context-changes";
    const auto body = co_await fetchPhoneRequests(connection, std::move(path), false);
    co_return decodedPhoneBody([&] { return MobileContextChange::decode(textOf(*body)); });
}

boost::asio::awaitable<MobileNoteChange::Decoded> ContextRegistrar::fetchNoteChanges(const Connection& connection)
{
    std::string path = "mobile-note-changes";
    const auto body = co_await fetchPhoneRequests(connection, std::move(path), true);
    if (!body)
        co_return MobileNoteChange::Decoded {};
    co_return decodedPhoneBody([&] { return MobileNoteChange::decode(textOf(*body), connection.cipher); });
}

boost::asio::awaitable<std::optional<MobileFlowChange>> ContextRegistrar::fetchFlowChange(const Connection& connection)
{
    std::string path = "mobile-flow-change";
    const auto body = co_await fetchPhoneRequests(connection, std::move(path), true);
    if (!body)
        co_return std::nullopt;
    co_return decodedPhoneBody([&] { return MobileFlowChange::decode(textOf(*body)); });
}

boost::asio::awaitable<void> ContextRegistrar::receiveMobileChanges(const Connection& connection, ContextStore& store)
{
    const auto self = shared_from_this();
    const auto contextChanges = co_await fetchContextChanges(connection);
    const auto noteChanges = co_await fetchNoteChanges(connection);
    const auto flowChange = co_await fetchFlowChange(connection);
    // Before the changes, so that a change to a context made on the phone finds it.
    co_await importPhoneContexts(connection, store);

    if (!contextChanges.empty()) {
        auto apply = [&contextChanges](ContextStore& store) { store.applyMobileContextChanges(contextChanges); };
        co_await store.call(std::move(apply));
    }
    for (const auto& change : contextChanges) {
        std::string path = "mobile-context-changes/" + Registration::pathSegment(change.contextId);
        co_await deletePhoneRequest(connection, std::move(path), change.requestedAt);
    }
    co_await applyNoteChanges(noteChanges, connection, store);
    co_await applyFlowChange(flowChange, connection, store);
}

boost::asio::awaitable<void> ContextRegistrar::applyNoteChanges(
    const MobileNoteChange::Decoded& notes, const Connection& connection, ContextStore& store)
{
    if (!notes.changes.empty()) {
        auto apply = [&changes = notes.changes](ContextStore& store) { store.applyPhoneNoteChanges(changes); };
        co_await store.call(std::move(apply));
    }
    for (const auto& change : notes.changes) {
        std::string path = "mobile-note-changes/" + Registration::pathSegment(change.noteId);
        co_await deletePhoneRequest(connection, std::move(path), change.requestedAt);
        auto forget = [&change](ContextStore& store) { store.forgetAppliedNoteChange(change); };
        co_await store.call(std::move(forget));
    }
    // An edit this key cannot read is dropped; this Mac's note of that id goes up instead.
    for (const auto& unopenable : notes.unopenable) {
        auto enqueue = [id = unopenable.noteId](ContextStore& store) {
            store.enqueueRegistration(Registration::Kind::note, id);
        };
        co_await store.call(std::move(enqueue));
        std::string path = "mobile-note-changes/" + Registration::pathSegment(unopenable.noteId);
        co_await deletePhoneRequest(connection, std::move(path), unopenable.requestedAt);
    }
}

boost::asio::awaitable<void> ContextRegistrar::applyFlowChange(
    const std::optional<MobileFlowChange>& change, const Connection& connection, ContextStore& store)
{
    if (!change)
        co_return;
    checkGeneration(connection);
    if (environment_.applyFlowRequest)
        environment_.applyFlowRequest(change->on, change->requestedDate());
    // The phone sees the state it asked for before its request disappears.
    co_await sendHeartbeat(connection, store);
    std::string path = "mobile-flow-change";
    co_await deletePhoneRequest(connection, std::move(path), change->requestedAt);
}

} // namespace quorvel
