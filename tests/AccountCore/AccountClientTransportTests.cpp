#include "tests/AccountCore/AccountClientFixture.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestCertificateAuthority.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using test::AccountClientTest;
using test::FakeAccountServer;
using test::RecordingTracer;
using Code = AccountFailure::Code;
using Response = test::LoopbackHttpServer::Response;

TEST(AccountClientRouteTest, RequestsAreTracedAsTemplatesWithoutIdsOrQuery)
{
    const auto http = HttpClient::shared();
    const AccountClient root(*Url::parse("https://accounts.example.com"), http);
    const AccountClient api(*Url::parse("https://accounts.example.com/api/"), http);
    struct Case {
        const AccountClient* client;
        std::string url;
        std::string route;
    };
    const Case cases[] = {
        { &root, "https://accounts.example.com/v1/contexts/42/notes/7", "/v1/contexts/:id/notes/:id" },
        { &root, "https://accounts.example.com/v1/pairings/redeem", "/v1/pairings/redeem" },
        { &root, "https://accounts.example.com/v1/pairings/4f1c", "/v1/pairings/:id" },
        { &root, "https://accounts.example.com/v1/sessions", "/v1/:id" },
        { &root, "https://accounts.example.com/me/kim%40example.com", "/:id/:id" },
        { &root, "https://accounts.example.com", "/" },
        { &root, "not a url", "/" },
        { &root, "https://accounts.example.com/v1/contexts?status=open", "/v1/contexts" },
        { &root, "https://accounts.example.com/v1/app-site-icons/site/e1.abc", "/v1/app-site-icons/:id/:id" },
        { &api, "https://accounts.example.com/api/v1/projects", "/v1/projects" },
        { &api, "https://accounts.example.com/api/v1/auth/get-session?x=1", "/v1/auth/get-session" },
        { &api, "https://accounts.example.com/v1/projects", "/v1/projects" },
        { &api, "https://accounts.example.com/other/v1/projects", "/:id/:id/:id" },
    };
    for (const auto& [client, url, route] : cases)
        EXPECT_EQ(client->traceRoute(url), route) << url;
}

TEST(AccountClientRuleTest, StatusRules)
{
    const auto response = [](long status, std::string body) {
        HttpResponse answer;
        answer.status = status;
        answer.body = bytesOf(body);
        return answer;
    };
    const auto failure = [](auto rule) -> std::optional<Code> {
        try {
            rule();
        } catch (const AccountFailure& failure) {
            return failure.code();
        }
        return std::nullopt;
    };
    const std::string wrongCredentials = R"({"code":"INVALID_EMAIL_OR_PASSWORD"})";
    const long refusals[] = { 400, 413 };
    struct Case {
        long status;
        std::string body;
        std::optional<Code> success;
        std::optional<Code> authorized;
        std::optional<Code> authorizedAccepting;
    };
    const Case cases[] = {
        { 200, "", std::nullopt, std::nullopt, std::nullopt },
        { 204, "", std::nullopt, std::nullopt, std::nullopt },
        { 401, wrongCredentials, Code::wrongCredentials, Code::unauthorized, Code::unauthorized },
        { 401, "not json", Code::server, Code::unauthorized, Code::unauthorized },
        { 413, wrongCredentials, Code::wrongCredentials, Code::wrongCredentials, std::nullopt },
        { 429, wrongCredentials, Code::rateLimited, Code::rateLimited, Code::rateLimited },
        { 302, "", Code::server, Code::server, Code::server },
        { 500, R"({"code":"OTP_EXPIRED"})", Code::expiredCode, Code::expiredCode, Code::expiredCode },
    };
    for (const auto& [status, body, success, authorized, accepting] : cases) {
        const auto answer = response(status, body);
        EXPECT_EQ(failure([&] { AccountClient::requireSuccess(answer); }), success) << status;
        EXPECT_EQ(failure([&] { AccountClient::requireAuthorized(answer); }), authorized) << status;
        EXPECT_EQ(failure([&] { AccountClient::requireAuthorized(answer, refusals); }), accepting) << status;
    }
}

TEST(AccountClientFactoryTest, OnlyAConfiguredServerMakesAClient)
{
    try {
        AccountClient::make(std::nullopt, HttpClient::shared());
        ADD_FAILURE() << "a client without a server was made";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), Code::notConfigured);
    }
    const auto url = Url::parse("https://accounts.example.com/api");
    EXPECT_EQ(AccountClient::make(url, HttpClient::shared()).baseURL(), *url);
}

TEST_F(AccountClientTest, WhatNeverReachesTheServerIsOffline)
{
    auto tracer = std::make_shared<RecordingTracer>();
    // A server that never answers: the deadline ends the exchange.
    server.scriptNext(Response::hanging());
    const auto impatient = makeClient(tracer, 1);
    EXPECT_EQ(failureOf(impatient.signIn(email, password)), Code::offline);

    // Nobody listening, and a name that does not resolve.
    const AccountClient refused(*Url::parse("https://127.0.0.1:1"), http, tracer);
    EXPECT_EQ(failureOf(refused.signIn(email, password)), Code::offline);
    const AccountClient unknown(*Url::parse("https://accounts.invalid"), http, tracer);
    EXPECT_EQ(failureOf(unknown.signIn(email, password)), Code::offline);

    EXPECT_EQ(tracer->finished(), (std::vector<std::optional<int>>(3, std::nullopt)));
}

TEST_F(AccountClientTest, AServerWithACertificateOfAnotherAuthorityGetsNothing)
{
    const test::TestCertificateAuthority stranger(folder / "stranger.pem");
    test::LoopbackHttpServer impostor(stranger.issue({ "127.0.0.1" }));
    const AccountClient client(*Url::parse(impostor.url()), http);
    EXPECT_EQ(failureOf(client.signIn(email, password)), Code::offline);
    EXPECT_EQ(impostor.requestCount(), 0u);
}

TEST_F(AccountClientTest, CancellingEndsTheCallWithCancelled)
{
    auto tracer = std::make_shared<RecordingTracer>();
    const auto traced = makeClient(tracer);
    server.scriptNext(Response::hanging());
    CancellationSource source;
    auto call = boost::asio::co_spawn(
        Runtime::shared().executor(), traced.signIn(email, password, source.token()), boost::asio::use_future);
    ASSERT_TRUE(server.waitForRequests(1));
    source.cancel();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_THROW(call.get(), Cancelled);
    EXPECT_EQ(tracer->finished(), (std::vector<std::optional<int>> { std::nullopt }));
}

TEST_F(AccountClientTest, NoCookieRedirectOrOversizedBodyIsTaken)
{
    server.addAccount(email, password);
    // The fake answers a sign-in with a cookie and the token header in mixed letter case.
    const auto session = run(client.signIn(email, password));
    EXPECT_TRUE(server.isValidToken(session.token));
    EXPECT_TRUE(lastRequest().header("Authorization") == std::nullopt);
    run(client.sessionEmail(session.token));
    EXPECT_EQ(lastRequest().header("Cookie"), std::nullopt);

    server.scriptNext(Response::redirect(302, server.baseURL() + "/v1/auth/sign-in/email", ""));
    EXPECT_EQ(failureOf(client.signUp(email, password)), Code::server);
    EXPECT_EQ(lastRequest().target, "/v1/auth/sign-up/email");

    server.scriptNext(Response::json(200, std::string(AccountClient::maximumBodySize + 1, ' ')));
    EXPECT_EQ(failureOf(client.sessionEmail(session.token)), Code::server);
}

TEST_F(AccountClientTest, RequestsReportToTheClientsOwnTracerElseTheSharedOne)
{
    server.addAccount(email, password);
    const auto session = run(client.signIn(email, password));

    // An empty slot: nothing traced, no extra headers.
    AccountClient::setSharedTracer(nullptr);
    run(client.sessionEmail(session.token));
    EXPECT_EQ(lastRequest().header("sentry-trace"), std::nullopt);

    auto shared = std::make_shared<RecordingTracer>(std::map<std::string, std::string> { { "sentry-trace", "shared" } });
    auto own = std::make_shared<RecordingTracer>(
        std::map<std::string, std::string> { { "sentry-trace", "own" }, { "authorization", "Bearer traced" } });
    AccountClient::setSharedTracer(shared);
    run(client.sessionEmail(session.token));
    EXPECT_EQ(lastRequest().header("sentry-trace"), "shared");
    server.scriptNext(Response::json(503, "{}"));
    EXPECT_EQ(failureOf(makeClient(own).pairingStatus("4f1c", session.token)), Code::server);
    const auto traced = lastRequest();
    EXPECT_EQ(traced.header("sentry-trace"), "own");
    // A tracer's header replaces one of the same name.
    EXPECT_EQ(traced.header("Authorization"), "Bearer traced");
    AccountClient::setSharedTracer(nullptr);

    EXPECT_EQ(shared->traced(), (std::vector<std::string> { "GET /v1/auth/get-session" }));
    EXPECT_EQ(shared->finished(), (std::vector<std::optional<int>> { 200 }));
    EXPECT_EQ(own->traced(), (std::vector<std::string> { "GET /v1/pairings/:id" }));
    EXPECT_EQ(own->finished(), (std::vector<std::optional<int>> { 503 }));
}

} // namespace
} // namespace quorvel
