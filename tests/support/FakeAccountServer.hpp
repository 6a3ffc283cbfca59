#pragma once

#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestCertificateAuthority.hpp"

namespace quorvel::test {

// The account and sync server for tests: HTTPS on 127.0.0.1 with a test authority of its own,
// speaking the account API under "v1/": e-mail accounts with codes the test reads, web sign-in
// with identity tokens the test registers, sessions as bearer tokens it issued (401 for any
// other), phone pairings, and every other authorized path stored as a record: PUT and POST keep
// the body, GET answers it, DELETE removes the path and everything under it ("sync-data" removes
// all). The phone's requests (see FakePhone) are lists: DELETE "mobile-context-changes/<id>" and
// "mobile-note-changes/<id>" with "requestedAt" remove that one request from its list, DELETE
// "mobile-flow-change" removes the flow request of that "requestedAt"; an empty context-change or
// phone-context list is answered as such, missing note and flow requests with 404. A test can
// script the answer to a request, delay it or make it hang; every request is recorded, and so is
// a client that drops a request scripted to hang. Sessions come in "Set-Auth-Token" with a cookie
// beside it, which clients must not send back.
//
//     FakeAccountServer server(folder);
//     server.addAccount("me@example.com", "password1");
//     AccountClient client(*Url::parse(server.baseURL()), std::make_shared<CurlHttpClient>(
//         CurlHttpClient::Options { server.certificateAuthorities() }));
class FakeAccountServer {
public:
    using Request = LoopbackHttpServer::Request;
    using Response = LoopbackHttpServer::Response;

    struct Pairing {
        std::string id;
        std::string email; // the account that made it
        std::string lookupHash;
        std::string wrappedKey;
        std::string keyId;
        std::string status; // "waiting", "redeemed", "expired"
    };

    // Writes the authority's certificate into `folder`. `basePath` is the path of the server
    // address ("" or "/api"); requests outside it are answered 404.
    explicit FakeAccountServer(const std::filesystem::path& folder, std::string basePath = "");
    ~FakeAccountServer();
    FakeAccountServer(const FakeAccountServer&) = delete;
    FakeAccountServer& operator=(const FakeAccountServer&) = delete;

    // "https://127.0.0.1:<port>" followed by the base path.
    std::string baseURL() const;
    // The PEM file a client must trust (also for CURL_CA_BUNDLE).
    const std::filesystem::path& certificateAuthorities() const;
    std::uint16_t port() const;

    // Accounts. A verified account can sign in; an unverified one gets a code first.
    void addAccount(const std::string& email, const std::string& password, bool verified = true);
    bool hasAccount(const std::string& email) const;
    // A new session of the account, as a sign-in would issue it.
    std::string issueToken(const std::string& email);
    // Ends a session: its token gets 401 from then on.
    void revokeToken(const std::string& token);
    bool isValidToken(const std::string& token) const;
    // The last e-mail code sent to the address (verification or password reset).
    std::optional<std::string> lastCode(const std::string& email) const;
    // Web sign-in with `provider` ("google", "apple") accepts this identity token for the e-mail.
    void addIdentityToken(const std::string& provider, const std::string& idToken, const std::string& email);

    // Pairings.
    std::vector<Pairing> pairings() const;
    void expirePairing(const std::string& id);

    // Records, by path under "v1/" as sent ("contexts/12").
    std::optional<std::string> stored(const std::string& path) const;
    std::map<std::string, std::string> storedRecords() const;
    // What a GET of the path answers from now on (phone changes, phone contexts).
    void store(const std::string& path, const std::string& body);

    // The next request with this method to this path (under the base path, without query, such
    // as "v1/heartbeat") gets `response` instead of the server's own answer; scripts for one
    // request answer in order.
    void script(const std::string& method, const std::string& path, Response response);
    // The next request with this method to this path gets the server's own answer, sent only
    // once `release` is ready, so that a test can act while the request is on its way.
    void holdNext(const std::string& method, const std::string& path, std::shared_future<void> release);
    // The next request of any kind gets `response`.
    void scriptNext(Response response);

    std::vector<Request> requests() const;
    bool waitForRequests(std::size_t count) const;
    // The requests scripted to hang (`Response::hanging()`) whose client dropped them.
    std::vector<Request> abandonedRequests() const;

private:
    struct State;

    Response answer(const Request& request);
    Response ownAnswer(const Request& request);

    TestCertificateAuthority authority_;
    std::string basePath_;
    std::unique_ptr<State> state_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

} // namespace quorvel::test
