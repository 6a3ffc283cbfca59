#include "AccountCore/AccountClient.hpp"

#include "ContextCore/Sync/Registration+Path.hpp"
#include "AccountCore/JsonBody.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

// Reads a JSON object out of an accepted answer; any shortfall is the server's fault.
template <class Read> auto decoded(const Bytes& body, Read read)
{
    try {
        const Json json = parseJson(textOf(body));
        return read(JsonObjectReader(json));
    } catch (const JsonError&) {
        throw AccountFailure(AccountFailure::Code::server);
    }
}

} // namespace

// Every request is prepared into a local before it is awaited: no temporary lives across a
// suspension.

boost::asio::awaitable<AccountClient::Reply> AccountClient::request(std::string method, std::string path,
    std::vector<QueryItem> query, std::optional<Body> body, std::string token, std::vector<long> accepting,
    CancellationToken cancel) const
{
    auto prepared = makeRequest(method, "v1/" + path, query, std::move(body), token);
    HttpResponse response = co_await sendAuthorized(std::move(prepared), accepting, std::move(cancel));
    co_return Reply { std::move(response.body), response.status };
}

boost::asio::awaitable<bool> AccountClient::put(
    std::string path, std::string body, std::string token, CancellationToken cancel) const
{
    auto prepared = makeRequest("PUT", "v1/" + path, {}, Body { std::move(body), "application/json" }, token);
    const HttpResponse response = co_await sendAuthorized(std::move(prepared), syncAcceptedStatuses, std::move(cancel));
    co_return AccountClient::isSuccess(response.status);
}

boost::asio::awaitable<bool> AccountClient::deletePath(std::string path, std::string token, CancellationToken cancel) const
{
    auto prepared = makeRequest("DELETE", "v1/" + path, {}, std::nullopt, token);
    const HttpResponse response = co_await sendAuthorized(std::move(prepared), syncAcceptedStatuses, std::move(cancel));
    co_return AccountClient::isSuccess(response.status);
}

boost::asio::awaitable<Bytes> AccountClient::openContexts(std::string token, CancellationToken cancel) const
{
    auto prepared = makeRequest("GET", "v1/contexts", { { "status", "open" } }, std::nullopt, token);
    HttpResponse response = co_await sendAuthorized(std::move(prepared), {}, std::move(cancel));
    co_return std::move(response.body);
}

boost::asio::awaitable<std::string> AccountClient::createPairing(
    std::string lookupHash, std::string wrappedKey, std::string keyId, std::string token, CancellationToken cancel) const
{
    auto prepared = makeRequest("POST", "v1/pairings", {},
        jsonBody({ { "lookupHash", lookupHash }, { "wrappedKey", wrappedKey }, { "keyId", keyId } }), token);
    const HttpResponse response = co_await sendAuthorized(std::move(prepared), {}, std::move(cancel));
    co_return decoded(response.body, [](const JsonObjectReader& created) { return created.string("id"); });
}

boost::asio::awaitable<PairingStatus> AccountClient::pairingStatus(
    std::string id, std::string token, CancellationToken cancel) const
{
    auto prepared = makeRequest("GET", "v1/pairings/" + Registration::pathSegment(id), {}, std::nullopt, token);
    const HttpResponse response = co_await sendAuthorized(std::move(prepared), {}, std::move(cancel));
    const auto status = decoded(response.body, [](const JsonObjectReader& body) {
        return fromRawValue<PairingStatus>(body.string("status"));
    });
    if (!status)
        throw AccountFailure(AccountFailure::Code::server);
    co_return *status;
}

boost::asio::awaitable<bool> AccountClient::hasPairedDevice(std::string keyId, std::string token, CancellationToken cancel) const
{
    auto prepared = makeRequest("GET", "v1/paired-devices", { { "keyId", keyId } }, std::nullopt, token);
    const HttpResponse response = co_await sendAuthorized(std::move(prepared), {}, std::move(cancel));
    co_return decoded(response.body, [](const JsonObjectReader& body) { return body.boolean("connected"); });
}

boost::asio::awaitable<std::optional<PairingRedemption>> AccountClient::redeemPairing(
    std::string lookup, CancellationToken cancel) const
{
    auto prepared = makeRequest("POST", "v1/pairings/redeem", {}, jsonBody({ { "lookup", lookup } }));
    const HttpResponse response = co_await send(std::move(prepared), std::move(cancel));
    if (response.status == 404)
        co_return std::nullopt;
    requireSuccess(response);
    auto token = sessionToken(response);
    if (!token)
        throw AccountFailure(AccountFailure::Code::server);
    co_return decoded(response.body, [&token](const JsonObjectReader& redeemed) {
        return PairingRedemption { AccountSession { std::move(*token), redeemed.string("email") },
            redeemed.string("wrappedKey") };
    });
}

} // namespace quorvel
