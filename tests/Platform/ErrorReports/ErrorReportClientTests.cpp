#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/ErrorReports/ErrorReportClient.hpp"
#include "tests/support/ReportEndpoint.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Response = test::LoopbackHttpServer::Response;

mode_t permissions(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

ErrorEvent sampleEvent()
{
    ErrorEvent event;
    event.level = ErrorEvent::Level::error;
    event.exceptions = std::vector<ErrorEvent::Exception> { { .type = "StoreError",
        .value = "StoreError",
        .stackTrace = ErrorEvent::StackTrace { { { .function = "open", .package = "~/bin/quorvel", .lineNumber = 12 } } } } };
    return event;
}

class ErrorReportClientTest : public ::testing::Test {
protected:
    void TearDown() override { ErrorReportClient::close(); }

    ErrorReportClientOptions options(const std::string& cacheFolder = "reports") const
    {
        ErrorReportClientOptions options;
        options.dsn = endpoint.dsn();
        options.environment = "test";
        options.release = "quorvel@1.0";
        options.cacheDirectory = folder / cacheFolder;
        options.uploadSession = session;
        options.shutdownTimeInterval = 0;
        return options;
    }

    std::shared_ptr<ErrorReportClient> start(ErrorReportClientOptions options)
    {
        ErrorReportClient::start(std::move(options));
        auto client = ErrorReportClient::current();
        EXPECT_TRUE(client);
        return client;
    }

    test::TemporaryDirectory folder;
    test::ReportEndpoint endpoint { folder.path() };
    std::shared_ptr<HttpClient> session
        = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { endpoint.certificateAuthorities() });
};

TEST(ErrorReportDsnTest, ReadsTheEndpointAndKeyAndRefusesOtherAddresses)
{
    struct Case {
        const char* dsn;
        const char* key;
        const char* envelopeURL;
    };
    for (const Case& valid : {
             Case { "https://k1@reports.example.com/7", "k1", "https://reports.example.com/api/7/envelope/" },
             Case { "https://k2:old@127.0.0.1:8443/base/12", "k2", "https://127.0.0.1:8443/base/api/12/envelope/" },
         }) {
        const auto dsn = ErrorReportDsn::parse(valid.dsn);
        EXPECT_EQ(dsn.publicKey, valid.key);
        EXPECT_EQ(dsn.envelopeURL, valid.envelopeURL);
        EXPECT_NE(dsn.authHeader().find(std::string("sentry_key=") + valid.key), std::string::npos);
    }
    for (const char* invalid : { "http://k@reports.example.com/7", "https://reports.example.com/7",
             "https://k@reports.example.com/", "https://k@reports.example.com/7?x=1", "https://k@/7", "reports" })
        EXPECT_THROW(ErrorReportDsn::parse(invalid), InvalidErrorReportDsn) << invalid;
}

TEST_F(ErrorReportClientTest, WithoutADataSourceNameNoClientRuns)
{
    auto withoutDsn = options();
    withoutDsn.dsn.clear();
    ErrorReportClient::start(withoutDsn);
    EXPECT_FALSE(ErrorReportClient::current());
    EXPECT_FALSE(std::filesystem::exists(folder / "reports"));
}

TEST_F(ErrorReportClientTest, ACapturedReportIsSentAsAnEnvelopeAndDeleted)
{
    const auto client = start(options());
    const auto id = client->capture(sampleEvent());
    ASSERT_TRUE(id);
    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));

    const auto envelope = endpoint.envelopes().at(0);
    EXPECT_EQ(envelope.request.method, "POST");
    EXPECT_EQ(envelope.request.target, "/api/42/envelope/");
    EXPECT_NE(envelope.request.header("X-Sentry-Auth").value_or("").find(
                  std::string("sentry_key=") + test::ReportEndpoint::publicKey),
        std::string::npos);
    EXPECT_EQ(envelope.header.at("event_id"), *id);
    EXPECT_EQ(envelope.type, "event");
    EXPECT_EQ(envelope.payload.at("event_id"), *id);
    EXPECT_EQ(envelope.payload.at("level"), "error");
    EXPECT_EQ(envelope.payload.at("release"), "quorvel@1.0");
    EXPECT_EQ(envelope.payload.at("environment"), "test");
    const Json& exception = envelope.payload.at("exception").at("values").at(0);
    EXPECT_EQ(exception.at("type"), "StoreError");
    EXPECT_EQ(exception.at("stacktrace").at("frames").at(0).at("lineno"), 12);
    EXPECT_TRUE(client->queue().files().empty());
}

TEST_F(ErrorReportClientTest, TheAnswerDecidesWhetherAReportStaysQueued)
{
    struct Case {
        const char* name;
        Response response;
        bool staysQueued;
    };
    const Case cases[] = {
        { "accepted", Response::json(200, "{}"), false },
        { "refused", Response::json(400, R"({"detail": "bad envelope"})"), false },
        { "server error", Response::json(500, "{}"), true },
        { "connection dropped", Response::dropped(), true },
    };
    std::size_t requests = 0;
    for (const Case& scenario : cases) {
        endpoint.server().enqueue(scenario.response);
        const auto client = start(options(scenario.name));
        ASSERT_TRUE(client->capture(sampleEvent()));
        ASSERT_TRUE(endpoint.waitForEnvelopes(++requests)) << scenario.name;
        ASSERT_TRUE(client->flush(std::chrono::seconds(10)));
        EXPECT_EQ(client->queue().files().size(), scenario.staysQueued ? 1u : 0u) << scenario.name;
        ErrorReportClient::close();
    }
}

TEST_F(ErrorReportClientTest, AReportKeptByAServerErrorIsSentAtTheNextStart)
{
    endpoint.server().enqueue(Response::json(500, "{}"));
    auto client = start(options());
    const auto id = client->capture(sampleEvent());
    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));
    ErrorReportClient::close();
    ASSERT_EQ(client->queue().files().size(), 1u);

    client = start(options());
    ASSERT_TRUE(endpoint.waitForEnvelopes(2));
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));
    const auto envelopes = endpoint.envelopes();
    ASSERT_EQ(envelopes.size(), 2u);
    EXPECT_EQ(envelopes[1].payload.at("event_id"), *id);
    EXPECT_TRUE(client->queue().files().empty());
}

TEST_F(ErrorReportClientTest, ClosingStopsSendingAtOnceAndKeepsTheReport)
{
    endpoint.server().enqueue(Response::hanging());
    const auto client = start(options());
    client->capture(sampleEvent());
    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    ErrorReportClient::close();
    EXPECT_FALSE(ErrorReportClient::current());
    // The upload that hangs is abandoned rather than waited for.
    EXPECT_TRUE(client->flush(std::chrono::seconds(10)));
    EXPECT_EQ(client->queue().files().size(), 1u);
}

TEST_F(ErrorReportClientTest, AReportTheHookDropsIsNeitherStoredNorSent)
{
    auto dropping = options();
    int asked = 0;
    dropping.beforeSend = [&asked](ErrorEvent) -> std::optional<ErrorEvent> {
        ++asked;
        return std::nullopt;
    };
    const auto client = start(dropping);
    EXPECT_FALSE(client->capture(sampleEvent()));
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(client->queue().files().empty());
    EXPECT_EQ(endpoint.server().requestCount(), 0u);
}

TEST_F(ErrorReportClientTest, ASampledTransactionIsSentWithItsTrace)
{
    auto sampled = options();
    sampled.tracesSampleRate = 1;
    const auto client = start(sampled);
    const auto transaction = client->startTransaction("GET /v1/pairings/:id", "http.client");
    const std::string header = transaction->traceHeader();
    ASSERT_TRUE(std::regex_match(header, std::regex("[0-9a-f]{32}-[0-9a-f]{16}-1"))) << header;
    const std::string traceID = header.substr(0, 32);
    EXPECT_NE(transaction->baggageHeader().find("sentry-trace_id=" + traceID), std::string::npos);
    EXPECT_NE(transaction->baggageHeader().find("sentry-sampled=true"), std::string::npos);
    transaction->setData("http.response.status_code", 404);
    transaction->finish("not_found");
    transaction->finish("ok");

    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));
    const auto envelopes = endpoint.envelopes();
    ASSERT_EQ(envelopes.size(), 1u);
    EXPECT_EQ(envelopes[0].type, "transaction");
    const Json& payload = envelopes[0].payload;
    EXPECT_EQ(payload.at("transaction"), "GET /v1/pairings/:id");
    EXPECT_EQ(payload.at("environment"), "test");
    const Json& trace = payload.at("contexts").at("trace");
    EXPECT_EQ(trace.at("trace_id"), traceID);
    EXPECT_EQ(trace.at("span_id"), header.substr(33, 16));
    EXPECT_EQ(trace.at("op"), "http.client");
    EXPECT_EQ(trace.at("status"), "not_found");
    EXPECT_EQ(trace.at("data").at("http.response.status_code"), 404);
    EXPECT_TRUE(client->queue().files().empty());
}

TEST_F(ErrorReportClientTest, ATransactionLeftOutBySamplingOnlyGivesHeaders)
{
    const auto client = start(options());
    const auto transaction = client->startTransaction("GET /v1/auth/session", "http.client");
    EXPECT_TRUE(transaction->traceHeader().ends_with("-0"));
    EXPECT_NE(transaction->baggageHeader().find("sentry-sampled=false"), std::string::npos);
    transaction->finish("ok");
    ASSERT_TRUE(client->flush(std::chrono::seconds(10)));
    EXPECT_EQ(endpoint.server().requestCount(), 0u);
}

TEST(ErrorReportQueueTest, IsPrivateAndKeepsTheNewestReports)
{
    const test::TemporaryDirectory folder;
    const auto reports = folder / "reports";
    std::filesystem::create_directories(reports);
    std::filesystem::permissions(reports, std::filesystem::perms(0755));
    std::ofstream(reports / ".half-written.envelope.Ab12Cd") << "{";

    ErrorReportQueue queue(reports);
    EXPECT_EQ(permissions(reports), 0700u);
    EXPECT_FALSE(std::filesystem::exists(reports / ".half-written.envelope.Ab12Cd"));
    const std::size_t added = ErrorReportQueue::capacity + 2;
    for (std::size_t index = 0; index < added; ++index)
        queue.add("envelope " + std::to_string(index), "id" + std::to_string(index));

    const auto files = queue.files();
    ASSERT_EQ(files.size(), ErrorReportQueue::capacity);
    EXPECT_EQ(ErrorReportQueue::read(files.front()), "envelope 2");
    EXPECT_EQ(ErrorReportQueue::read(files.back()), "envelope " + std::to_string(added - 1));
    for (const auto& file : files)
        EXPECT_EQ(permissions(file), 0600u) << file;
}

} // namespace
} // namespace quorvel
