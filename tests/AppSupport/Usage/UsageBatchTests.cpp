#include "AppSupport/Usage/UsageBatch.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

using test::LoopbackHttpServer;
using E = UsageEvent;

constexpr std::string_view installID = "6f1c2a57-0b7e-4b9a-9d2e-3c4b5a697887";

const UsageBatch::Common common {
    .platform = UsageBatch::Platform::linux,
    .channel = UsageBatch::Channel::preview,
    .appVersion = "1.4.0",
    .build = "212",
    .process = UsageBatch::Process::helper,
    .osVersion = "24.04",
};

// The golden file's text without its final line feed.
std::string golden(const std::string& name)
{
    std::string contents = test::contentsOf(test::sourcePath("tests/AppSupport/data/").string() + name);
    if (contents.ends_with('\n'))
        contents.pop_back();
    return contents;
}

TEST(UsageBatch, BodyOfEventsWithAndWithoutProperties)
{
    const std::vector<UsageBatch::Item> items {
        { E::ContextClosed { E::CloseSource::mainWindow, 1 }, Date(1741064767.089) },
        { E::contextMerged, Date(1741064768) },
        { E::PermissionGateShown { { E::Permission::screenRecording, E::Permission::accessibility } },
            Date(1741064769.5) },
        { E::ModelCallFailed { E::ModelTask::quick, std::nullopt, E::FailureReason::timedOut }, Date(1741064770.9999) },
    };
    EXPECT_EQ(UsageBatch::body("phc_project", installID, common, items), golden("usage-batch-events.json"));
}

TEST(UsageBatch, BodyOfADaySummary)
{
    E::DaySummary summary;
    summary.recordedMinutes = 412;
    summary.maxOpenProductive = 4;
    summary.maxOpenTotal = 6;
    summary.budget = 3;
    summary.overBudgetMinutes = 37;
    summary.contextsDetected = 9;
    summary.contextsAutoClosed = 2;
    summary.modelCalls = { { E::ModelTask::quick, 310 }, { E::ModelTask::logActivity, 12 } };
    summary.modelFailures = { { E::ModelTask::quick, 3 } };
    summary.mcpCalls = { { E::MCPTool::listContexts, 5 }, { E::MCPTool::setFlowMode, 1 } };
    const std::vector<UsageBatch::Item> items { { summary, Date(1741046400.001) } };
    EXPECT_EQ(UsageBatch::body("phc_project", installID, common, items), golden("usage-batch-day-summary.json"));
}

TEST(UsageBatch, EveryEventCarriesTheCommonProperties)
{
    const std::vector<UsageBatch::Item> items { { E::statsViewed, Date(0) } };
    const Json body = parseJson(UsageBatch::body("key", installID, common, items));
    EXPECT_EQ(body.at("batch").at(0).at("properties"),
        parseJson(R"({"$geoip_disable":true,"app_version":"1.4.0","build":"212","channel":"preview",
                      "os_version":"24.04","platform":"linux","process":"helper"})"));
    EXPECT_EQ(body.at("batch").at(0).at("timestamp"), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(parseJson(UsageBatch::body("key", installID, common, {})), parseJson(R"({"api_key":"key","batch":[]})"));
}

TEST(UsageBatch, EndpointIsTheBatchPathOnTheHost)
{
    EXPECT_EQ(UsageBatch::endpoint(*Url::parse("https://us.i.posthog.com"))->text(), "https://us.i.posthog.com/batch/");
    EXPECT_EQ(UsageBatch::endpoint(*Url::parse("https://eu.example.com:8443/ingest?x=1"))->text(),
        "https://eu.example.com:8443/batch/");
}

TEST(UsageBatch, StatusesMapToOutcomes)
{
    using O = UsageBatch::Outcome;
    const std::pair<long, O> cases[] = { { 200, O::sent }, { 204, O::sent }, { 299, O::sent }, { 400, O::dropped },
        { 404, O::dropped }, { 413, O::dropped }, { 499, O::dropped }, { 408, O::failed }, { 429, O::failed },
        { 100, O::failed }, { 302, O::failed }, { 500, O::failed }, { 503, O::failed }, { 0, O::failed } };
    for (const auto& [status, outcome] : cases)
        EXPECT_EQ(UsageBatch::outcome(status), outcome) << status;
}

class UsageBatchPost : public testing::Test {
protected:
    UsageBatch::Outcome post(const std::string& body, const std::string& url)
    {
        return test::blockOn(
            Runtime::shared().executor(), UsageBatch::post(body, *Url::parse(url), client), std::chrono::seconds(30));
    }

    LoopbackHttpServer server;
    std::shared_ptr<HttpClient> client = std::make_shared<CurlHttpClient>();
};

TEST_F(UsageBatchPost, PostsTheBodyAsJsonAndMapsTheAnswer)
{
    using O = UsageBatch::Outcome;
    const std::pair<int, O> answers[]
        = { { 200, O::sent }, { 404, O::dropped }, { 408, O::failed }, { 429, O::failed }, { 503, O::failed } };
    for (const auto& [status, outcome] : answers) {
        server.enqueue(LoopbackHttpServer::Response::json(status, "{}"));
        EXPECT_EQ(post(R"({"api_key":"k","batch":[]})", server.url("/batch/")), outcome) << status;
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), std::size(answers));
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/batch/");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"api_key":"k","batch":[]})");
}

TEST_F(UsageBatchPost, NoResponseIsAFailure)
{
    std::string closedPort;
    {
        LoopbackHttpServer gone;
        closedPort = gone.url("/batch/");
    }
    EXPECT_EQ(post("{}", closedPort), UsageBatch::Outcome::failed);
}

} // namespace
} // namespace quorvel
