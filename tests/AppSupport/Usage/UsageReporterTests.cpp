#include "AppSupport/Usage/UsageReporter.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using test::LoopbackHttpServer;
using E = UsageEvent;
using SteadyClock = std::chrono::steady_clock;
using Batches = std::vector<std::vector<std::int64_t>>;

constexpr std::string_view installIDText = "6f1c2a57-0b7e-4b9a-9d2e-3c4b5a697887";

// A reporter on this thread's io_context, posting to a loopback server that accepts every batch
// unless a test queues other answers. Time is virtual unless a test asks for the real clock.
class UsageReporterTest : public testing::Test {
protected:
    UsageReporterTest()
    {
        server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::json(200, "{}"); });
    }

    UsageReporter::Configuration configuration() const
    {
        UsageReporter::Configuration configuration;
        configuration.apiKey = "phc_test";
        configuration.endpoint = UsageBatch::endpoint(*Url::parse(server.url()));
        configuration.common.appVersion = "1.0";
        configuration.common.build = "7";
        configuration.common.osVersion = "12";
        return configuration;
    }

    std::shared_ptr<UsageReporter> makeReporter(std::shared_ptr<Clock> withClock)
    {
        return UsageReporter::make(configuration(),
            {
                .executor = context.get_executor(),
                .clock = std::move(withClock),
                .http = http,
                .defaults = defaults,
                .notifications = center,
                .installID = [this]() -> boost::asio::awaitable<std::optional<std::string>> {
                    if (installIDDelay > 0)
                        co_await clock->sleep(installIDDelay);
                    co_return installID;
                },
            });
    }

    // Runs this thread's handlers until the condition holds; the HTTP client answers from its own thread.
    bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = SteadyClock::now() + timeout;
        while (!condition()) {
            if (SteadyClock::now() > deadline)
                return false;
            context.run_one_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Lets virtual time pass, once what is ready has run (a flush starts its wait), and runs what
    // became due.
    void advance(double seconds)
    {
        context.poll();
        clock->advance(seconds);
        context.poll();
    }
    bool settled() { return !reporter->queue().isSending; }
    void setSetting(std::string_view key, const SettingsValue& value)
    {
        defaults->set(key, value);
        context.poll();
    }

    void trackDays(int from, int to)
    {
        for (int day = from; day < to; ++day)
            reporter->track(E::CalendarDateSelected { day });
    }
    // The days_from_today of each batch the server received.
    std::vector<std::vector<std::int64_t>> receivedDays() const
    {
        std::vector<std::vector<std::int64_t>> batches;
        for (const auto& request : server.requests()) {
            std::vector<std::int64_t> days;
            const Json body = parseJson(request.body);
            for (const Json& event : body.at("batch"))
                days.push_back(event.at("properties").at("days_from_today").get<std::int64_t>());
            batches.push_back(std::move(days));
        }
        return batches;
    }
    static std::vector<std::int64_t> days(int from, int to)
    {
        std::vector<std::int64_t> result;
        for (int day = from; day < to; ++day)
            result.push_back(day);
        return result;
    }

    boost::asio::io_context context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work { context.get_executor() };
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    LoopbackHttpServer server;
    std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel");
    std::optional<std::string> installID = std::string(installIDText);
    double installIDDelay = 0;
    std::shared_ptr<UsageReporter> reporter = makeReporter(clock);
};

TEST_F(UsageReporterTest, EventsWaitForTheDelayedFlushUnlessTwentyAreQueued)
{
    trackDays(0, 19);
    EXPECT_EQ(reporter->queue().items.size(), 19u);
    EXPECT_TRUE(reporter->isFlushArmed());
    advance(29.5);
    EXPECT_EQ(server.requestCount(), 0u);

    advance(0.5);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1 && settled(); }));
    EXPECT_TRUE(reporter->queue().items.empty());
    EXPECT_FALSE(reporter->isFlushArmed());

    // The twentieth event sends at once and takes the armed flush with it.
    trackDays(100, 119);
    EXPECT_TRUE(reporter->isFlushArmed());
    reporter->track(E::CalendarDateSelected { 119 });
    EXPECT_FALSE(reporter->isFlushArmed());
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2 && settled(); }));
    EXPECT_EQ(receivedDays(), (Batches { days(0, 19), days(100, 120) }));

    const Json body = parseJson(server.requests().front().body);
    EXPECT_EQ(body.at("api_key"), "phc_test");
    const Json& first = body.at("batch").at(0);
    EXPECT_EQ(first.at("event"), "calendar_date_selected");
    EXPECT_EQ(first.at("distinct_id"), installIDText);
    EXPECT_EQ(first.at("properties").at("platform"), "linux");
    EXPECT_EQ(first.at("timestamp"), "2023-11-14T22:13:20.000Z");
}

TEST_F(UsageReporterTest, ReportingSwitchedOffQueuesNothing)
{
    setSetting(UsageReporter::enabledKey, false);
    reporter->track(E::contextMerged);
    reporter->trackClick(E::Control::dayNext);
    EXPECT_TRUE(reporter->queue().items.empty());
    EXPECT_FALSE(reporter->isFlushArmed());

    // Only a stored false switches it off.
    setSetting(UsageReporter::enabledKey, "false");
    reporter->trackClick(E::Control::dayNext);
    EXPECT_EQ(reporter->queue().items.size(), 1u);
    EXPECT_EQ(reporter->queue().items.front().event, E(E::ButtonClicked { E::Control::dayNext }));
}

TEST_F(UsageReporterTest, WithoutAKeyOrHostTheReporterIsInert)
{
    for (const bool withKey : { false, true }) {
        auto configured = configuration();
        if (withKey)
            configured.endpoint.reset();
        else
            configured.apiKey.reset();
        const auto inert = UsageReporter::make(configured,
            { .executor = context.get_executor(),
                .clock = clock,
                .http = http,
                .defaults = defaults,
                .installID = []() -> boost::asio::awaitable<std::optional<std::string>> { co_return "id"; } });
        for (int index = 0; index < 25; ++index)
            inert->track(E::statsViewed);
        EXPECT_TRUE(inert->queue().items.empty());
        EXPECT_FALSE(inert->isFlushArmed());
        EXPECT_EQ(test::runUntilDone(context, inert->post({ { E::statsViewed, Date(0) } }, "k", 0)),
            UsageBatch::Outcome::dropped);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UsageReporterTest, EventsTrackedDuringAPostFollowAtOnceFromTwenty)
{
    auto slow = LoopbackHttpServer::Response::json(200, "{}");
    slow.delay = std::chrono::milliseconds(300);
    server.enqueue(slow);
    trackDays(0, 20);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    trackDays(20, 45);
    EXPECT_TRUE(reporter->queue().isSending);
    EXPECT_EQ(reporter->queue().items.size(), 25u);

    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2 && settled(); }));
    EXPECT_EQ(receivedDays(), (Batches { days(0, 20), days(20, 45) }));
}

TEST_F(UsageReporterTest, ABatchTheServiceCannotTakeWaitsForTheNextFlush)
{
    for (const int status : { 408, 429, 503 }) {
        server.enqueue(LoopbackHttpServer::Response::json(status, "{}"));
        const std::size_t before = server.requestCount();
        trackDays(0, 3);
        advance(30);
        ASSERT_TRUE(runUntil([&] { return server.requestCount() == before + 1 && settled(); })) << status;
        EXPECT_EQ(reporter->queue().items.size(), 3u) << status;
        EXPECT_TRUE(reporter->isFlushArmed()) << status;

        advance(29.5);
        EXPECT_EQ(server.requestCount(), before + 1) << status;
        advance(0.5);
        ASSERT_TRUE(runUntil([&] { return server.requestCount() == before + 2 && settled(); })) << status;
        EXPECT_TRUE(reporter->queue().items.empty()) << status;
        EXPECT_EQ(receivedDays().back(), days(0, 3)) << status;
    }
}

TEST_F(UsageReporterTest, ARefusedBatchIsLostAndLaterEventsGo)
{
    server.enqueue(LoopbackHttpServer::Response::json(404, "{}"));
    trackDays(0, 20);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1 && settled(); }));
    EXPECT_TRUE(reporter->queue().items.empty());
    EXPECT_FALSE(reporter->isFlushArmed());

    trackDays(20, 21);
    advance(30);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2 && settled(); }));
    EXPECT_EQ(receivedDays(), (Batches { days(0, 20), days(20, 21) }));
}

TEST_F(UsageReporterTest, SwitchingOffDropsWhatWasTrackedBefore)
{
    trackDays(0, 5);
    EXPECT_TRUE(reporter->isFlushArmed());
    setSetting(UsageReporter::enabledKey, false);
    setSetting(UsageReporter::offCountKey, 1);
    EXPECT_TRUE(reporter->queue().items.empty());
    EXPECT_FALSE(reporter->isFlushArmed());

    // Switched on again within the minute: only what is tracked from now on goes.
    setSetting(UsageReporter::enabledKey, true);
    trackDays(5, 6);
    advance(30);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1 && settled(); }));
    EXPECT_EQ(receivedDays(), Batches { days(5, 6) });
}

TEST_F(UsageReporterTest, ABatchInFlightWhenTheUserSwitchesOffIsNotPutBack)
{
    auto slowFailure = LoopbackHttpServer::Response::json(503, "{}");
    slowFailure.delay = std::chrono::milliseconds(300);
    server.enqueue(slowFailure);
    trackDays(0, 20);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    setSetting(UsageReporter::offCountKey, 1);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(reporter->queue().items.empty());
    EXPECT_FALSE(reporter->isFlushArmed());
    advance(60);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(UsageReporterTest, ABatchTakenBeforeASwitchOffIsNeverPosted)
{
    installIDDelay = 1; // the store is slow to give the installation identifier
    trackDays(0, 20);
    context.poll();
    EXPECT_TRUE(reporter->queue().isSending);
    setSetting(UsageReporter::offCountKey, 1);
    advance(1);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(reporter->queue().items.empty());
    EXPECT_EQ(server.requestCount(), 0u);

    // A direct post under a stale generation is dropped too.
    EXPECT_EQ(test::runUntilDone(context, reporter->post({ { E::statsViewed, Date(0) } }, "phc_test", 0)),
        UsageBatch::Outcome::dropped);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UsageReporterTest, WithoutAStoreEveryBatchFailsAndTheNewest200Wait)
{
    installID.reset();
    for (int day = 0; day < 250; ++day) {
        reporter->track(E::CalendarDateSelected { day });
        context.poll();
    }
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(server.requestCount(), 0u);
    const auto& items = reporter->queue().items;
    ASSERT_EQ(items.size(), 200u);
    EXPECT_EQ(items.front().event, E(E::CalendarDateSelected { 50 }));
    EXPECT_EQ(items.back().event, E(E::CalendarDateSelected { 249 }));
    EXPECT_TRUE(reporter->isFlushArmed());

    // Once the store answers, the next flush sends them.
    installID = std::string(installIDText);
    advance(30);
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1 && settled(); }));
    EXPECT_EQ(receivedDays(), Batches { days(50, 250) });
}

class UsageReporterExitTest : public UsageReporterTest {
protected:
    // Runs the exit flush on the real clock and returns how long it took.
    SteadyClock::duration timedExitFlush()
    {
        const auto start = SteadyClock::now();
        test::runUntilDone(context, realReporter->flushBeforeExit());
        return SteadyClock::now() - start;
    }

    std::shared_ptr<UsageReporter> realReporter = makeReporter(Runtime::shared().clock());
};

TEST_F(UsageReporterExitTest, AnEmptyQueueReturnsAtOnce)
{
    EXPECT_LT(timedExitFlush(), std::chrono::milliseconds(500));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UsageReporterExitTest, WhatIsQueuedIsSentBeforeTheProcessEnds)
{
    for (int day = 0; day < 5; ++day)
        realReporter->track(E::CalendarDateSelected { day });
    EXPECT_LT(timedExitFlush(), std::chrono::milliseconds(1000));
    EXPECT_EQ(receivedDays(), Batches { days(0, 5) });
    EXPECT_TRUE(realReporter->queue().items.empty());
}

TEST_F(UsageReporterExitTest, ASlowServiceHoldsTheExitForOneSecondAtMost)
{
    LoopbackHttpServer::Response slow = LoopbackHttpServer::Response::json(200, "{}");
    slow.delay = std::chrono::milliseconds(4000);
    server.enqueue(std::move(slow));
    realReporter->track(E::contextMerged);
    const auto elapsed = timedExitFlush();
    EXPECT_GE(elapsed, std::chrono::milliseconds(950));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000)); // the deadline plus scheduling, well short of the answer
    EXPECT_EQ(server.requestCount(), 1u);
    // The post still out answers to this test's executor: let it end before the test does.
    EXPECT_TRUE(runUntil([&] { return !realReporter->queue().isSending; }));
}

TEST_F(UsageReporterExitTest, AtMostTwoBatchesAreStarted)
{
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::json(503, "{}"); });
    realReporter->track(E::contextMerged);
    EXPECT_LT(timedExitFlush(), std::chrono::milliseconds(1000));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(realReporter->queue().items.size(), 1u);
}

// The installation identifier is the store's: the same on every read, none without a store or
// when the store cannot give it.
TEST_F(UsageReporterTest, TheInstallationIdentifierComesFromTheStore)
{
    const auto store = ContextStore::open(folder / "support" / "quorvel.sqlite", {});
    std::shared_ptr<ContextStore> offered = store;
    const auto fromStore = UsageReporter::make(configuration(),
        { .executor = context.get_executor(),
            .clock = clock,
            .http = http,
            .defaults = defaults,
            .installID = UsageReporter::installIDFrom([&offered] { return offered; }) });
    const auto post = [&] { return test::runUntilDone(context, fromStore->post({ { E::statsViewed, Date(0) } }, "phc_test", 0)); };

    SQLiteConnection other(folder / "support" / "quorvel.sqlite");
    other.execute("CREATE TRIGGER refuse_state BEFORE INSERT ON context_state BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_EQ(post(), UsageBatch::Outcome::failed) << "the store cannot keep a new identifier";
    other.execute("DROP TRIGGER refuse_state");
    offered = nullptr;
    EXPECT_EQ(post(), UsageBatch::Outcome::failed) << "no store";
    EXPECT_EQ(server.requestCount(), 0u);

    offered = store;
    EXPECT_EQ(post(), UsageBatch::Outcome::sent);
    EXPECT_EQ(post(), UsageBatch::Outcome::sent);
    ASSERT_EQ(server.requestCount(), 2u);
    for (const auto& request : server.requests())
        EXPECT_EQ(parseJson(request.body).at("batch").at(0).at("distinct_id"), store->usageInstallID());
}

TEST(UsageReporterConfiguration, FromTheBundleAndTheSystem)
{
    const Json info = parseJson(R"({"CFBundleShortVersionString":"1.4.0","CFBundleVersion":"212",
        "QuorvelPostHogKey":"phc_abc","QuorvelPostHogHost":"https://us.i.posthog.com"})");
    const auto configuration
        = UsageReporter::Configuration::make("co.brenlow.quorvel", info, "NAME=Ubuntu\nVERSION_ID=\"24.04.1\"\n");
    EXPECT_EQ(configuration.apiKey, "phc_abc");
    EXPECT_EQ(configuration.endpoint->text(), "https://us.i.posthog.com/batch/");
    EXPECT_EQ(configuration.common,
        (UsageBatch::Common { .platform = UsageBatch::Platform::linux, .channel = UsageBatch::Channel::prod,
            .appVersion = "1.4.0", .build = "212", .process = UsageBatch::Process::app, .osVersion = "24.04" }));

    const struct {
        const char* identifier;
        UsageBatch::Channel channel;
        UsageBatch::Process process;
    } identities[] = {
        { "co.brenlow.quorvel", UsageBatch::Channel::prod, UsageBatch::Process::app },
        { "co.brenlow.quorvel.helper", UsageBatch::Channel::prod, UsageBatch::Process::helper },
        { "co.brenlow.quorvel.preview", UsageBatch::Channel::preview, UsageBatch::Process::app },
        { "co.brenlow.quorvel.preview.helper", UsageBatch::Channel::preview, UsageBatch::Process::helper },
        { "co.brenlow.quorvel.helper.preview", UsageBatch::Channel::preview, UsageBatch::Process::app },
    };
    for (const auto& identity : identities) {
        const auto common = UsageReporter::Configuration::make(identity.identifier, info, "").common;
        EXPECT_EQ(common.channel, identity.channel) << identity.identifier;
        EXPECT_EQ(common.process, identity.process) << identity.identifier;
        EXPECT_EQ(common.osVersion, "") << identity.identifier;
    }

    const auto bare = UsageReporter::Configuration::make(
        "co.brenlow.quorvel", parseJson(R"({"QuorvelPostHogKey":"","QuorvelPostHogHost":"ftp://x","CFBundleVersion":3})"),
        "VERSION_ID=12");
    EXPECT_FALSE(bare.apiKey);
    EXPECT_FALSE(bare.endpoint);
    EXPECT_FALSE(bare.canSend());
    EXPECT_EQ(bare.common.build, "");
    EXPECT_EQ(bare.common.osVersion, "12");
}

} // namespace
} // namespace quorvel
