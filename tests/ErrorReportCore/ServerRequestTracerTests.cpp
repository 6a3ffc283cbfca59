#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>

#include "AccountCore/AccountClient.hpp"
#include "ErrorReportCore/ErrorReportOptions.hpp"
#include "ErrorReportCore/ServerRequestTracer.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/ErrorReports/ErrorReportClient.hpp"
#include "tests/ErrorReportCore/SampleEvents.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/ReportEndpoint.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

constexpr const char* home = "/home/quorvel-reporter";

mode_t permissions(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The reporting client as the programs start it, against a loopback report service.
class ReportingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AccountClient::setSharedTracer(nullptr);
        ErrorReportClient::close();
    }

    std::shared_ptr<ErrorReportClient> start(double tracesSampleRate)
    {
        const ErrorReporting::Configuration configuration { endpoint.dsn(), "preview", tracesSampleRate };
        ErrorReportClient::start(ErrorReportOptions::make(configuration, folder / "cache" / "reports",
            std::make_shared<CurlHttpClient>(CurlHttpClient::Options { endpoint.certificateAuthorities() }), false,
            home, [] { return true; }));
        auto client = ErrorReportClient::current();
        EXPECT_TRUE(client);
        return client;
    }

    // The transaction payload of the envelope with this index, once it has arrived.
    Json transaction(std::size_t index)
    {
        EXPECT_TRUE(endpoint.waitForEnvelopes(index + 1));
        EXPECT_TRUE(ErrorReportClient::current()->flush(std::chrono::seconds(10)));
        const auto envelopes = endpoint.envelopes();
        EXPECT_EQ(envelopes.size(), index + 1);
        EXPECT_EQ(envelopes.at(index).type, "transaction");
        return envelopes.at(index).payload;
    }

    test::TemporaryDirectory folder;
    test::ReportEndpoint endpoint { folder.path() };
};

TEST_F(ReportingTest, AReportIsStoredAndSentScrubbed)
{
    endpoint.server().enqueue(test::LoopbackHttpServer::Response::json(500, "{}"));
    const auto client = start(0);
    ASSERT_TRUE(client->capture(test::fullEvent(home)));
    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));

    const Json payload = endpoint.envelopes().at(0).payload;
    const std::string sent = payload.dump();
    EXPECT_EQ(sent.find(home), std::string::npos) << sent;
    EXPECT_NE(sent.find("~/.local/bin/quorvel"), std::string::npos);
    EXPECT_EQ(payload.at("exception").at("values").at(0).at("value"), "NSInvalidArgumentException");
    for (const char* gone : { "message", "server_name", "breadcrumbs" })
        EXPECT_FALSE(payload.contains(gone)) << gone;
    EXPECT_EQ(payload.at("user"), Json({ { "id", "u-1" } }));

    // The service failed, so the report waits in the private cache, scrubbed there too.
    const auto files = client->queue().files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(permissions(client->queue().folder()), 0700u);
    EXPECT_EQ(permissions(files[0]), 0600u);
    const auto stored = ErrorReportQueue::read(files[0]).value_or("");
    EXPECT_EQ(stored.find(home), std::string::npos);
    EXPECT_EQ(test::ReportEndpoint::unpack(stored).payload, payload);
}

TEST_F(ReportingTest, WithoutARunningClientATraceAddsNothing)
{
    ServerRequestTracer tracer;
    auto trace = tracer.trace("GET", "/v1/auth/get-session");
    EXPECT_TRUE(trace.headers.empty());
    ASSERT_TRUE(trace.finish);
    trace.finish(200);
}

TEST_F(ReportingTest, ATraceFinishesItsTransactionWithTheRequestsOutcome)
{
    struct Case {
        std::optional<int> status;
        const char* spanStatus;
    };
    start(1);
    std::size_t index = 0;
    for (const Case& outcome : { Case { 503, "internal_error" }, Case { std::nullopt, "unknown_error" } }) {
        ServerRequestTracer tracer;
        auto trace = tracer.trace("GET", "/v1/pairings/:id");
        EXPECT_EQ(trace.headers.count(std::string(ReportTransaction::traceHeaderName)), 1u);
        EXPECT_EQ(trace.headers.count("baggage"), 1u);
        std::thread([&] { trace.finish(outcome.status); }).join();
        trace.finish(200); // the box is empty by now

        const Json payload = transaction(index++);
        const Json& span = payload.at("contexts").at("trace");
        EXPECT_EQ(payload.at("transaction"), "GET /v1/pairings/:id");
        EXPECT_EQ(span.at("op"), "http.client");
        EXPECT_EQ(span.at("status"), outcome.spanStatus);
        EXPECT_EQ(span.at("data").at("http.request.method"), "GET");
        if (outcome.status)
            EXPECT_EQ(span.at("data").at("http.response.status_code"), *outcome.status);
        else
            EXPECT_FALSE(span.at("data").contains("http.response.status_code"));
    }
}

TEST_F(ReportingTest, AnAccountRequestCarriesTheTraceOfItsTransaction)
{
    start(1);
    AccountClient::setSharedTracer(std::make_shared<ServerRequestTracer>());
    test::FakeAccountServer server(folder.path());
    server.addAccount("kim@example.com", "password1");
    const std::string token = server.issueToken("kim@example.com");
    const AccountClient account(*Url::parse(server.baseURL()),
        std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities() }));
    EXPECT_EQ(test::blockOn(Runtime::shared().executor(), account.sessionEmail(token)), "kim@example.com");

    const auto request = server.requests().back();
    const auto header = request.header(ReportTransaction::traceHeaderName);
    ASSERT_TRUE(header);
    const Json payload = transaction(0);
    const Json& span = payload.at("contexts").at("trace");
    EXPECT_EQ(header->substr(0, 32), span.at("trace_id"));
    EXPECT_EQ(header->substr(33, 16), span.at("span_id"));
    EXPECT_NE(request.header("baggage").value_or("").find("sentry-trace_id=" + header->substr(0, 32)), std::string::npos);
    EXPECT_TRUE(payload.at("transaction").get<std::string>().starts_with("GET /v1/")) << payload.at("transaction");
    EXPECT_EQ(span.at("status"), "ok");
    EXPECT_EQ(span.at("data").at("http.response.status_code"), 200);
}

} // namespace
} // namespace quorvel
