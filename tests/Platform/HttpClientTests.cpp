#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "Platform/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using test::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

class HttpClientTest : public ::testing::Test {
protected:
    HttpResponse send(HttpRequest request, double timeout = 5, CancellationToken token = {})
    {
        return test::blockOn(
            Runtime::shared().executor(), client.send(std::move(request), timeout, token), std::chrono::seconds(30));
    }

    // The code of the HttpError the request ends with; fails the test for any other outcome.
    std::optional<HttpError::Code> errorOf(HttpRequest request, double timeout = 5)
    {
        try {
            send(std::move(request), timeout);
        } catch (const HttpError& error) {
            return error.code();
        }
        ADD_FAILURE() << "the request did not fail";
        return std::nullopt;
    }

    LoopbackHttpServer server;
    CurlHttpClient client;
};

TEST_F(HttpClientTest, SendsTheRequestAsBuiltAndReturnsTheWholeResponse)
{
    auto answer = LoopbackHttpServer::Response::json(201, R"({"ok":true})");
    answer.headers.emplace_back("X-Trace", "abc");
    server.enqueue(answer);

    HttpRequest request { .method = "POST", .url = server.url("/v1/messages?x=1"), .body = R"({"a":1})" };
    request.headers = { { "Content-Type", "application/json" }, { "x-api-key", "secret" } };
    const auto response = send(request);

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(textOf(response.body), R"({"ok":true})");
    EXPECT_EQ(response.header("x-trace"), "abc");
    ASSERT_EQ(server.requestCount(), 1u);
    const auto seen = server.requests().front();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/v1/messages?x=1");
    EXPECT_EQ(seen.body, R"({"a":1})");
    EXPECT_EQ(seen.header("content-type"), "application/json");
    EXPECT_EQ(seen.header("X-Api-Key"), "secret");
    EXPECT_FALSE(seen.header("Expect"));
}

TEST_F(HttpClientTest, MethodsWithAndWithoutBody)
{
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::text(204, ""); });
    send({ .method = "GET", .url = server.url("/a") });
    send({ .method = "DELETE", .url = server.url("/b") });
    send({ .method = "PUT", .url = server.url("/c"), .body = "put" });

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[1].method, "DELETE");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[2].method, "PUT");
    EXPECT_EQ(seen[2].body, "put");
}

TEST_F(HttpClientTest, ARedirectIsReturnedNotFollowed)
{
    server.enqueue(LoopbackHttpServer::Response::redirect(302, server.url("/elsewhere"), R"({"error":"moved"})"));
    server.enqueue(LoopbackHttpServer::Response::json(200, "{}"));

    const auto response = send({ .url = server.url("/start") });

    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.header("Location"), server.url("/elsewhere"));
    EXPECT_EQ(textOf(response.body), R"({"error":"moved"})");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, ABodyTricklingPastTheDeadlineTimesOutAtTheDeadline)
{
    auto slow = LoopbackHttpServer::Response::json(200, std::string(200, 'x'));
    slow.trickleInterval = std::chrono::milliseconds(50); // data keeps arriving: never idle
    server.enqueue(slow);

    const auto start = Clock::now();
    EXPECT_EQ(errorOf({ .url = server.url("/slow") }, 0.8), HttpError::Code::timedOut);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(750));
    EXPECT_LT(elapsed, std::chrono::seconds(4)); // the whole body takes ten
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut)
{
    server.enqueue(LoopbackHttpServer::Response::hanging());
    EXPECT_EQ(errorOf({ .url = server.url("/hang") }, 0.3), HttpError::Code::timedOut);
}

TEST_F(HttpClientTest, CancellingEndsTheExchangeWithCancelledAndClosesTheConnection)
{
    server.enqueue(LoopbackHttpServer::Response::hanging());
    CancellationSource source;
    std::thread canceller([&] {
        server.waitForRequests(1);
        source.cancel();
    });

    const auto start = Clock::now();
    EXPECT_THROW(send({ .url = server.url("/hang") }, 20, source.token()), Cancelled);
    canceller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; }, std::chrono::seconds(5)));
}

TEST_F(HttpClientTest, AlreadyCancelledSendsNothing)
{
    CancellationSource source;
    source.cancel();
    EXPECT_THROW(send({ .url = server.url("/") }, 5, source.token()), Cancelled);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSent)
{
    for (const char* url : { "ftp://127.0.0.1/file", "file:///etc/passwd", "gopher://127.0.0.1/", "not a url" })
        EXPECT_EQ(errorOf({ .url = url }), HttpError::Code::invalidURL) << url;
}

TEST_F(HttpClientTest, NoListenerIsATransportFailure)
{
    std::string closed;
    {
        LoopbackHttpServer gone;
        closed = gone.url("/");
    }
    EXPECT_EQ(errorOf({ .url = closed }), HttpError::Code::transport);
}

TEST_F(HttpClientTest, ABodyLimitEndsTheExchangeAtTheFirstByteTooMany)
{
    server.enqueue(LoopbackHttpServer::Response::text(200, std::string(2000, 'x')));
    server.enqueue(LoopbackHttpServer::Response::text(200, std::string(2000, 'x')));
    HttpRequest request { .url = server.url("/icon") };
    request.limits.maximumBodySize = 2000;
    EXPECT_EQ(send(request).body.size(), 2000u);
    request.limits.maximumBodySize = 1999;
    EXPECT_EQ(errorOf(request), HttpError::Code::bodyTooLarge);

    // A declared length above the limit ends it before the body arrives.
    auto slow = LoopbackHttpServer::Response::text(200, std::string(100, 'x'));
    slow.trickleInterval = std::chrono::milliseconds(100);
    server.enqueue(slow);
    request.limits.maximumBodySize = 10;
    const auto start = Clock::now();
    EXPECT_EQ(errorOf(request), HttpError::Code::bodyTooLarge);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)); // the body takes ten
}

TEST_F(HttpClientTest, HavingEnoughStopsReadingAndKeepsWhatArrived)
{
    auto page = LoopbackHttpServer::Response::text(200, "<html><HEAD><title>t</title></Head><body>" + std::string(400, 'x'));
    page.trickleInterval = std::chrono::milliseconds(10);
    page.trickleBytes = 1;
    server.enqueue(page);
    HttpRequest request { .url = server.url("/") };
    request.limits.hasEnough = [](ByteView body) { return textOf(body).ends_with("</Head>"); };
    const auto start = Clock::now();
    const auto response = send(request);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)); // the whole body takes five
    EXPECT_EQ(textOf(response.body), "<html><HEAD><title>t</title></Head>");
    EXPECT_FALSE(response.isComplete);
    EXPECT_EQ(response.status, 200);
}

TEST_F(HttpClientTest, AnIdleExchangeEndsBeforeTheWholeDeadline)
{
    server.enqueue(LoopbackHttpServer::Response::hanging());
    HttpRequest request { .url = server.url("/hang") };
    request.limits.idleTimeout = 1;
    const auto start = Clock::now();
    EXPECT_EQ(errorOf(request, 20), HttpError::Code::timedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
}

TEST_F(HttpClientTest, EveryResolvedAddressIsVettedBeforeConnecting)
{
    server.enqueue(LoopbackHttpServer::Response::text(200, "ok"));
    std::vector<std::string> asked;
    HttpRequest request { .url = server.url("/") };
    request.limits.allowsAddress = [&](const std::string& address) {
        asked.push_back(address);
        return false;
    };
    EXPECT_EQ(errorOf(request), HttpError::Code::addressRefused);
    EXPECT_EQ(asked, std::vector<std::string> { "127.0.0.1" });
    EXPECT_EQ(server.requestCount(), 0u);

    request.limits.allowsAddress = [](const std::string&) { return true; };
    EXPECT_EQ(send(request).remoteAddress, "127.0.0.1");
}

TEST_F(HttpClientTest, ASlowExchangeDoesNotHoldUpOthers)
{
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        auto response = LoopbackHttpServer::Response::text(200, request.target);
        if (request.target == "/slow")
            response.delay = std::chrono::milliseconds(1500);
        return response;
    });
    auto slow = Task<HttpResponse>::spawn(Runtime::shared().executor(),
        [this](CancellationToken token) { return client.send({ .url = server.url("/slow") }, 10, token); });
    server.waitForRequests(1);

    const auto start = Clock::now();
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(textOf(send({ .url = server.url("/fast") }).body), "/fast");
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1200));
    EXPECT_EQ(textOf(test::blockOn(Runtime::shared().executor(), slow.result()).body), "/slow");
}

} // namespace
} // namespace quorvel
