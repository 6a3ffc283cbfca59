#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Http/DefaultRoute.hpp"
#include "Platform/Http/NetworkAddress.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestCertificateAuthority.hpp"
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

TEST_F(HttpClientTest, AReceiverTakesTheBodyPieceByPieceWithTheStatus)
{
    auto trickled = LoopbackHttpServer::Response::text(404, std::string(3000, 'y'));
    // Far enough apart that a loaded machine still reads the pieces one by one.
    trickled.trickleInterval = std::chrono::milliseconds(200);
    trickled.trickleBytes = 1000;
    server.enqueue(trickled);
    std::string received;
    std::vector<long> statuses;
    HttpRequest request { .url = server.url("/archive") };
    request.receiveBody = [&](long status, ByteView piece) {
        statuses.push_back(status);
        received += textOf(piece);
    };
    const auto response = send(request);
    EXPECT_EQ(received, std::string(3000, 'y'));
    EXPECT_TRUE(response.body.empty());
    EXPECT_GE(statuses.size(), 2u);
    EXPECT_EQ(std::set<long>(statuses.begin(), statuses.end()), std::set<long> { 404 });

    // The limit counts every byte handed over; what the receiver throws ends the exchange.
    server.enqueue(trickled);
    request.limits.maximumBodySize = 2500;
    received.clear();
    EXPECT_EQ(errorOf(request), HttpError::Code::bodyTooLarge);
    server.enqueue(LoopbackHttpServer::Response::text(200, "abc"));
    request.limits.maximumBodySize.reset();
    request.receiveBody = [](long, ByteView) { throw std::length_error("disk full"); };
    EXPECT_THROW(send(request), std::length_error);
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

TEST_F(HttpClientTest, AnAnswerThatStallsOnceBegunEndsWhileASlowStartIsWaitedFor)
{
    HttpRequest request { .url = server.url("/late") };
    request.limits.answerIdleTimeout = 1;
    // Nothing for a while before the answer begins: the server may take its time.
    auto late = LoopbackHttpServer::Response::json(200, "{}");
    late.delay = std::chrono::milliseconds(1500);
    server.enqueue(late);
    EXPECT_EQ(send(request).status, 200);

    // The headers, then silence.
    auto stalled = LoopbackHttpServer::Response::json(200, "{}");
    stalled.trickleInterval = std::chrono::seconds(60);
    server.enqueue(stalled);
    request.url = server.url("/stalled");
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

TEST_F(HttpClientTest, CertificatesAreCheckedAgainstTheTrustedAuthoritiesAndRoutesKeepTheName)
{
    const test::TemporaryDirectory folder;
    const test::TestCertificateAuthority authority(folder / "authority.pem");
    LoopbackHttpServer secure(authority.issue({ "icons.example.com" }));
    secure.setHandler([](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Response::text(200, request.header("Host").value_or(""));
    });
    const std::string route = "icons.example.com:443:127.0.0.1:" + std::to_string(secure.port());
    CurlHttpClient trusting({ authority.file(), { route } });
    const HttpRequest request { .url = "https://icons.example.com/favicon.ico" };
    const auto response = test::blockOn(Runtime::shared().executor(), trusting.send(request, 5, {}), std::chrono::seconds(30));
    EXPECT_EQ(textOf(response.body), "icons.example.com");
    EXPECT_EQ(response.remoteAddress, "127.0.0.1");

    // The system's authorities do not know the test's, and the name must be the certificate's.
    CurlHttpClient systemTrust({ std::nullopt, { route } });
    CurlHttpClient otherName({ authority.file(), { ":443:127.0.0.1:" + std::to_string(secure.port()) } });
    for (CurlHttpClient* client : { &systemTrust, &otherName }) {
        const HttpRequest other { .url = client == &otherName ? "https://www.example.org/" : request.url };
        try {
            test::blockOn(Runtime::shared().executor(), client->send(other, 5, {}), std::chrono::seconds(30));
            ADD_FAILURE() << "an unverified peer answered";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.code(), HttpError::Code::transport);
        }
    }
    EXPECT_EQ(secure.requestCount(), 1u);
}

TEST_F(HttpClientTest, ProgramsTrustTheAuthorityNamedByTheEnvironment)
{
    const test::TemporaryDirectory folder;
    const test::TestCertificateAuthority authority(folder / "authority.pem");
    LoopbackHttpServer secure(authority.issue({ "127.0.0.1" }));
    secure.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::text(200, "ok"); });
    const HttpRequest request { .url = secure.url("/") };
    const auto fetch = [&](CurlHttpClient& client) {
        return test::blockOn(Runtime::shared().executor(), client.send(request, 5, {}), std::chrono::seconds(30));
    };
    {
        const test::ScopedEnvironment environment({ { "CURL_CA_BUNDLE", authority.file().string() } });
        CurlHttpClient trusting;
        EXPECT_EQ(textOf(fetch(trusting).body), "ok");
    }
    const test::ScopedEnvironment environment(std::map<std::string, std::string> { { "CURL_CA_BUNDLE", "" } });
    CurlHttpClient systemTrust;
    EXPECT_THROW(fetch(systemTrust), HttpError);
    EXPECT_EQ(secure.requestCount(), 1u);
}

TEST(NetworkAddressTest, WhatAnAddressReaches)
{
    using Reach = NetworkAddress::Reach;
    const std::vector<std::pair<std::string, Reach>> cases {
        { "93.184.216.34", Reach::global },
        { "2606:2800:220:1::1", Reach::global },
        { "100.63.255.255", Reach::global },
        { "172.32.0.1", Reach::global },
        { "127.0.0.1", Reach::local },
        { "127.255.0.9", Reach::local },
        { "10.1.2.3", Reach::local },
        { "172.16.0.1", Reach::local },
        { "172.31.255.255", Reach::local },
        { "192.168.1.1", Reach::local },
        { "169.254.169.254", Reach::local },
        { "100.64.0.1", Reach::local },
        { "::1", Reach::local },
        { "fe80::1", Reach::local },
        { "fd12:3456::1", Reach::local },
        { "::ffff:127.0.0.1", Reach::local },
        { "::ffff:8.8.8.8", Reach::global },
        { "0.0.0.0", Reach::none },
        { "0.1.2.3", Reach::none },
        { "::", Reach::none },
        { "224.0.0.1", Reach::none },
        { "239.255.255.250", Reach::none },
        { "255.255.255.255", Reach::none },
        { "ff02::1", Reach::none },
        { "localhost", Reach::none },
        { "", Reach::none },
    };
    for (const auto& [address, reach] : cases)
        EXPECT_EQ(NetworkAddress::reach(address), reach) << address;
    const auto loopback = NetworkAddress::resolve("localhost");
    ASSERT_FALSE(loopback.empty());
    for (const auto& address : loopback)
        EXPECT_EQ(NetworkAddress::reach(address), Reach::local) << address;
    EXPECT_TRUE(NetworkAddress::resolve("no-such-host.invalid").empty());
}

TEST(DefaultRouteTest, OnlyAnUpDefaultRouteOffLoopbackCounts)
{
    const test::TemporaryDirectory folder;
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return folder / name;
    };
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const auto ipv4Default = write("v4", header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    const auto ipv4Subnet = write("v4subnet", header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
    const auto ipv4Down = write("v4down", header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n");
    const std::string zeros(32, '0');
    const auto ipv6Default = write("v6", "fe800000000000000000000000000000 40 " + zeros + " 00 " + zeros
            + " 00000100 00000001 00000000 00000001     eth0\n" + zeros + " 00 " + zeros + " 00 fd000000000000000000000000000001"
            + " 00000400 00000008 00000000 00000003     eth0\n");
    const auto ipv6Loopback = write("v6lo", zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n");
    const auto missing = folder / "missing";

    EXPECT_TRUE(DefaultRoute::existsIn(ipv4Default, missing));
    EXPECT_TRUE(DefaultRoute::existsIn(missing, ipv6Default));
    EXPECT_FALSE(DefaultRoute::existsIn(ipv4Subnet, ipv6Loopback));
    EXPECT_FALSE(DefaultRoute::existsIn(ipv4Down, missing));
    EXPECT_FALSE(DefaultRoute::existsIn(missing, missing));
}

} // namespace
} // namespace quorvel
