#include "QuorvelHelper/DaySummaryReporter.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <gtest/gtest.h>

#include "AppSupport/Usage/UsageReporter.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "Foundation/Json.hpp"
#include "ModelCore/ModelUsageStore.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/QuorvelHelper/HelperTestEnvironment.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/ManualAwayEvents.hpp"

namespace quorvel {
namespace {

using test::LoopbackHttpServer;

constexpr double day = 86'400;
constexpr Date today = Date(1741910400); // 2025-03-14 00:00 UTC

Date dayStart(int daysBeforeToday)
{
    return today.adding(-daysBeforeToday * day);
}

// The reporter on the test's thread, its summaries posted to a loopback analytics service that
// takes every batch unless a test queues other answers.
class DaySummaryReporterTest : public testing::Test, protected test::HelperTestEnvironment {
protected:
    DaySummaryReporterTest()
    {
        server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::json(200, "{}"); });
        UsageReporter::Configuration configuration;
        configuration.apiKey = "phc_test";
        configuration.endpoint = UsageBatch::endpoint(*Url::parse(server.url()));
        reporter = UsageReporter::make(configuration,
            { context.get_executor(), clock, std::make_shared<CurlHttpClient>(), defaults, center,
                []() -> boost::asio::awaitable<std::optional<std::string>> { co_return "install"; } });
        modelUsage = std::make_shared<ModelUsageStore>(
            folder / "quorvel.sqlite", ModelUsageStore::Environment { context.get_executor(), nullptr });
        summaries = make(clock);
    }

    std::shared_ptr<DaySummaryReporter> make(std::shared_ptr<Clock> withClock)
    {
        return DaySummaryReporter::make({ store, modelUsage, defaults, reporter, std::move(withClock),
                                            [] { return AppCalendar("en_US", "UTC"); } },
            { clock, context.get_executor(), center, awayEvents });
    }
    void run(DaySummaryReporter& reporterOfTest) { test::runUntilDone(context, reporterOfTest.run()); }
    void run() { run(*summaries); }

    // Ten minutes of frames from 09:00 of the day, one every 30 s.
    void record(int daysBeforeToday)
    {
        const Date from = dayStart(daysBeforeToday).adding(9 * 3600);
        for (int frame = 0; frame <= 20; ++frame)
            db->run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, '/s/a.mp4', ?)",
                { SQLiteValues::seconds(from.adding(frame * 30)), std::int64_t { frame } });
    }
    std::optional<Date> handled() const { return defaults->date(DaySummaryReporter::handledDayKey); }
    std::vector<Json> events() const
    {
        std::vector<Json> result;
        for (const auto& request : server.requests()) {
            const Json body = parseJson(request.body);
            for (const Json& event : body.at("batch"))
                result.push_back(event);
        }
        return result;
    }

    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work { context.get_executor() };
    LoopbackHttpServer server;
    std::shared_ptr<test::ManualAwayEvents> awayEvents = std::make_shared<test::ManualAwayEvents>();
    std::shared_ptr<UsageReporter> reporter;
    std::shared_ptr<ModelUsageStore> modelUsage;
    std::shared_ptr<DaySummaryReporter> summaries;
};

TEST_F(DaySummaryReporterTest, TheFirstPassOnlyNotesWhereItStands)
{
    defaults->set(UsageReporter::offCountKey, 2);
    record(1);
    run();
    EXPECT_EQ(handled(), today);
    EXPECT_EQ(defaults->integer(DaySummaryReporter::seenOffCountKey), 2);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DaySummaryReporterTest, YesterdayIsSentAnHourAfterMidnightWithItsFigures)
{
    defaults->set(DaySummaryReporter::handledDayKey, dayStart(2));
    defaults->set("contextProductiveBudget", 1);
    record(1);
    db->run("INSERT INTO open_context_counts (recorded_at, productive, unproductive) VALUES (?, 2, 1)",
        { SQLiteValues::seconds(dayStart(1).adding(9 * 3600 + 300)) });
    db->run("INSERT INTO usage_counts (day_start, name, count) VALUES (?, 'contexts.detected', 4)",
        { SQLiteValues::seconds(dayStart(1)) });
    modelUsage->record(dayStart(1).adding(3600), "quick", ModelKind::openAI, "OpenAI", "m", {}, true);
    modelUsage->record(dayStart(1).adding(7200), "link", ModelKind::openAI, "OpenAI", "m", {}, false);

    run(*make(std::make_shared<VirtualClock>(today.adding(1800)))); // 00:30
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(handled(), dayStart(2));

    run(*make(std::make_shared<VirtualClock>(today.adding(3600)))); // 01:00
    const auto sent = events();
    ASSERT_EQ(sent.size(), 1u);
    const Json& event = sent[0];
    EXPECT_EQ(event.at("event"), "day_summary");
    EXPECT_EQ(event.at("timestamp"), "2025-03-13T23:59:59.000Z");
    const Json& properties = event.at("properties");
    EXPECT_EQ(properties.at("recorded_minutes"), 10);
    EXPECT_EQ(properties.at("max_open_productive"), 2);
    EXPECT_EQ(properties.at("max_open_total"), 3);
    EXPECT_EQ(properties.at("budget"), 1);
    EXPECT_EQ(properties.at("over_budget_minutes"), 5);
    EXPECT_EQ(properties.at("contexts_detected"), 4);
    EXPECT_EQ(properties.at("model_calls_quick"), 1);
    EXPECT_EQ(properties.at("model_calls_link"), 1);
    EXPECT_EQ(properties.at("model_failures_link"), 1);
    EXPECT_EQ(handled(), dayStart(1));
}

TEST_F(DaySummaryReporterTest, AModelTaskWithoutFailuresStillHasItsFailureCount)
{
    modelUsage->record(dayStart(1).adding(3600), "quick", ModelKind::openAI, "OpenAI", "m", {}, true);
    const auto summary = test::runUntilDone(context, summaries->summary({ dayStart(1), today }));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->modelCalls.at(UsageEvent::ModelTask::quick), 1);
    EXPECT_EQ(summary->modelFailures.at(UsageEvent::ModelTask::quick), 0);
}

TEST_F(DaySummaryReporterTest, AnEmptyDayIsDoneWithoutAnEventAndAFailedSendStopsThePass)
{
    defaults->set(DaySummaryReporter::handledDayKey, dayStart(4));
    record(2);
    record(1);
    server.enqueue(LoopbackHttpServer::Response::json(503, "{}"));
    run();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(handled(), dayStart(3)); // the empty day; the failed one and the next stay due

    run();
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(handled(), dayStart(1));
}

TEST_F(DaySummaryReporterTest, SwitchingReportingOffSkipsTheDueDaysAtOnce)
{
    defaults->set(DaySummaryReporter::handledDayKey, dayStart(3));
    defaults->set(DaySummaryReporter::seenOffCountKey, 0);
    record(1);
    defaults->set(UsageReporter::offCountKey, 1);
    summaries->checkReportingOptOut(); // the settings hook starts a pass
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (defaults->integer(DaySummaryReporter::seenOffCountKey) != 1 && std::chrono::steady_clock::now() < deadline)
        context.run_one_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(handled(), dayStart(1));
}

TEST_F(DaySummaryReporterTest, WithReportingOffDaysAreDoneAtMidnightAndTheSeenCountStays)
{
    defaults->set(DaySummaryReporter::handledDayKey, dayStart(2));
    defaults->set(DaySummaryReporter::seenOffCountKey, 3);
    defaults->set(UsageReporter::offCountKey, 3);
    defaults->set(UsageReporter::enabledKey, false);
    record(1);
    run(*make(std::make_shared<VirtualClock>(today.adding(60))));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(handled(), dayStart(1));
    EXPECT_EQ(defaults->integer(DaySummaryReporter::seenOffCountKey), 3);
}

TEST_F(DaySummaryReporterTest, OnlyTheLastSevenDaysAreSummarisedAndAFutureHandledDayHoldsAll)
{
    defaults->set(DaySummaryReporter::handledDayKey, dayStart(11));
    for (int days = 1; days <= 10; ++days)
        record(days);
    run();
    EXPECT_EQ(server.requests().size(), 7u);
    EXPECT_EQ(handled(), dayStart(1));

    defaults->set(DaySummaryReporter::handledDayKey, today.adding(2 * day)); // the clock was set back
    run();
    EXPECT_EQ(server.requests().size(), 7u);
}

} // namespace
} // namespace quorvel
