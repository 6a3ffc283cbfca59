#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/AccountRequestTracer.hpp"
#include "AccountCore/AccountSession.hpp"
#include "AccountCore/LoginMethod.hpp"
#include "AccountCore/PairingRedemption.hpp"
#include "AccountCore/PairingStatus.hpp"
#include "AccountCore/SocialProvider.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Http/HttpClient.hpp"

namespace quorvel {

// The client of the account and sync server: sign-up and sign-in, e-mail codes, web sign-in,
// the session, account deletion, phone pairing and the generic authorized requests the sync
// bridge makes. Every path is appended to the base address; the session travels as
// "Authorization: Bearer <token>" and a new session's token arrives in the answer header
// "set-auth-token". No cookie is kept or sent, nothing is cached, no redirect is followed (a 3xx
// is judged like any other status), and each exchange has one deadline.
//
// Operations throw AccountFailure, or Cancelled when `cancel` fires. An immutable value that any
// number of tasks may use at once; the caller keeps it alive while it awaits an operation.
//
//     auto client = AccountClient::make(AppChannel::serverURL(), HttpClient::shared());
//     AccountSession session = co_await client.signIn(email, password);
struct AccountClientOptions {
    // The deadline of a whole exchange, in seconds.
    double timeout = 15;
};

class AccountClient {
public:
    using Options = AccountClientOptions;

    // An answer body longer than this ends the exchange with AccountFailure(server).
    static constexpr std::size_t maximumBodySize = 4 * 1024 * 1024;
    // The statuses that PUT and DELETE of a record take as a refusal of the record, beside 2xx.
    static constexpr std::array<long, 2> syncAcceptedStatuses { 400, 413 };

    struct QueryItem {
        std::string name;
        std::string value;
    };
    struct Body {
        std::string bytes;
        std::string contentType;
    };
    struct Reply {
        Bytes body;
        long status = 0;
    };

    // `baseURL` has no query or fragment (std::invalid_argument otherwise). Without a tracer of
    // its own the client reports to the process-wide one.
    AccountClient(Url baseURL, std::shared_ptr<HttpClient> session, std::shared_ptr<AccountRequestTracer> tracer = {},
        Options options = {});

    // The client of the configured server address; throws AccountFailure(notConfigured) when
    // there is none.
    static AccountClient make(
        const std::optional<Url>& serverURL, std::shared_ptr<HttpClient> session, Options options = {});

    const Url& baseURL() const { return baseURL_; }

    // The process-wide tracer of clients without their own; empty until error reporting starts.
    static void setSharedTracer(std::shared_ptr<AccountRequestTracer> tracer);
    static std::shared_ptr<AccountRequestTracer> sharedTracer();

    // The route templates a request's path is reported as, in the order they are tried.
    static const std::vector<std::string_view>& knownRoutes();
    // The template of a request address: its path (percent-decoded) without the base address's
    // path, matched against knownRoutes(); otherwise "/v1" kept and every other segment ":id".
    // Never holds a query, an id or a token.
    std::string traceRoute(std::string_view url) const;

    // Transport. Sends the request under the deadline with the tracer's headers and returns the
    // answer of any status. Throws AccountFailure(offline) when no answer arrived,
    // AccountFailure(server) for a body above maximumBodySize, Cancelled when `cancel` fires.
    boost::asio::awaitable<HttpResponse> send(HttpRequest request, CancellationToken cancel = {}) const;

    // The status rules. Success: 2xx goes on, anything else throws fromResponse. Authorized: 401
    // throws unauthorized, 2xx or an accepted status goes on, anything else throws fromResponse.
    static bool isSuccess(long status) { return status >= 200 && status <= 299; }
    static void requireSuccess(const HttpResponse& response);
    static void requireAuthorized(const HttpResponse& response, std::span<const long> accepting = {});
    // The "set-auth-token" header (any letter case); none when absent or empty.
    static std::optional<std::string> sessionToken(const HttpResponse& response);
    // The session of a successful sign-in: token from the header, e-mail from the body's
    // "user"."email". Throws AccountFailure(server) when either is missing.
    static AccountSession session(const HttpResponse& response);
    // `send`, the success rule, then `session`.
    boost::asio::awaitable<AccountSession> sendForSession(HttpRequest request, CancellationToken cancel = {}) const;

    // Authentication.
    boost::asio::awaitable<void> signUp(std::string email, std::string password, CancellationToken cancel = {}) const;
    boost::asio::awaitable<AccountSession> signIn(
        std::string email, std::string password, CancellationToken cancel = {}) const;
    boost::asio::awaitable<AccountSession> verifyEmail(
        std::string email, std::string code, CancellationToken cancel = {}) const;
    boost::asio::awaitable<void> resendVerification(std::string email, CancellationToken cancel = {}) const;
    boost::asio::awaitable<void> requestPasswordReset(std::string email, CancellationToken cancel = {}) const;
    boost::asio::awaitable<void> checkResetCode(std::string email, std::string code, CancellationToken cancel = {}) const;
    boost::asio::awaitable<void> resetPassword(
        std::string email, std::string code, std::string password, CancellationToken cancel = {}) const;
    // 429 is rateLimited, 5xx server; any other refusal is the provider's e-mail-in-use failure
    // or its generic failure.
    boost::asio::awaitable<AccountSession> signInSocial(
        SocialProvider provider, std::string idToken, std::string nonce, CancellationToken cancel = {}) const;
    // The ways the account can sign in; providers the client does not know are left out.
    boost::asio::awaitable<std::set<LoginMethod>> loginMethods(std::string token, CancellationToken cancel = {}) const;
    boost::asio::awaitable<void> deleteAccount(std::string password, std::string token, CancellationToken cancel = {}) const;
    // A rejected identity token is the provider's generic failure.
    boost::asio::awaitable<void> deleteAccount(SocialProvider provider, std::string idToken, std::string nonce,
        std::string token, CancellationToken cancel = {}) const;
    // The e-mail of the session; none when the server no longer knows it (401 or null).
    boost::asio::awaitable<std::optional<std::string>> sessionEmail(
        std::string token, CancellationToken cancel = {}) const;
    // Under the success rule: a 401 here is judged by its body.
    boost::asio::awaitable<void> signOut(std::string token, CancellationToken cancel = {}) const;

    // Data. `path` is relative to "v1/" and already holds its segments encoded (see
    // Registration::pathSegment). A status in `accepting` is returned like a 2xx one.
    boost::asio::awaitable<Reply> request(std::string method, std::string path, std::vector<QueryItem> query,
        std::optional<Body> body, std::string token, std::vector<long> accepting, CancellationToken cancel = {}) const;
    // PUT of a JSON record and DELETE of a path: true for 2xx, false when the server refused
    // the record (400, 413).
    boost::asio::awaitable<bool> put(std::string path, std::string body, std::string token, CancellationToken cancel = {}) const;
    boost::asio::awaitable<bool> deletePath(std::string path, std::string token, CancellationToken cancel = {}) const;
    // The open contexts as the server lists them, not decoded.
    boost::asio::awaitable<Bytes> openContexts(std::string token, CancellationToken cancel = {}) const;

    // Pairing. The id of the new pairing, as the server wrote it.
    boost::asio::awaitable<std::string> createPairing(std::string lookupHash, std::string wrappedKey, std::string keyId,
        std::string token, CancellationToken cancel = {}) const;
    boost::asio::awaitable<PairingStatus> pairingStatus(std::string id, std::string token, CancellationToken cancel = {}) const;
    boost::asio::awaitable<bool> hasPairedDevice(std::string keyId, std::string token, CancellationToken cancel = {}) const;
    // The phone's side, without a session: none when the server knows no such pairing (404).
    boost::asio::awaitable<std::optional<PairingRedemption>> redeemPairing(
        std::string lookup, CancellationToken cancel = {}) const;

private:
    // A request to `path` (relative to the base address) with the query items appended, the body
    // and its "Content-Type" when there is one, and the bearer token when there is one.
    HttpRequest makeRequest(std::string_view method, std::string_view path, const std::vector<QueryItem>& query = {},
        std::optional<Body> body = std::nullopt, std::optional<std::string_view> token = std::nullopt) const;
    // `send`, then the authorized rule.
    boost::asio::awaitable<HttpResponse> sendAuthorized(
        HttpRequest request, std::span<const long> accepting, CancellationToken cancel) const;

    Url baseURL_;
    std::shared_ptr<HttpClient> session_;
    std::shared_ptr<AccountRequestTracer> tracer_;
    Options options_;
};

} // namespace quorvel
