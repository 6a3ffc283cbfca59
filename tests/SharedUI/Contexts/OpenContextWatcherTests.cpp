#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "ContextStorage/StateKey.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using ReturnReason = NudgeWindowPolicy::ReturnReason;
using Baseline = OpenContextWatcher::ReturnBaseline;

std::vector<std::int64_t> ids(const std::vector<ContextRecord>& contexts)
{
    std::vector<std::int64_t> result;
    for (const ContextRecord& context : contexts)
        result.push_back(context.id);
    return result;
}

class OpenContextWatcherTest : public test::StoreFixture {
protected:
    using RegistrarCall = std::tuple<std::optional<std::int64_t>, std::optional<Date>, bool>;

    OpenContextWatcherTest()
    {
        now = Date(1'700'049'600); // 12:00 UTC
        clock = std::make_shared<VirtualClock>(now);
        frames = std::make_unique<FrameDatabase>(storeFile, [](const std::string& id) { return id; });
        watcher = OpenContextWatcher::make({ store, center, settings, clock,
                                               [] { return AppCalendar("en_US", "UTC"); },
                                               [this](const auto& hosts) { iconRequests.push_back(hosts); } },
            MainExecutor::get());
    }

    void start()
    {
        watcher->start({ [this] { ++statusUpdates; }, [] { return true; },
            [this](auto id, auto lastActivity, bool pending) { registrarCalls.emplace_back(id, lastActivity, pending); },
            [this](const OpenContextWatcher::NudgeFeed& feed) { feeds.push_back(feed); } });
        settle();
    }
    void settle() { ASSERT_TRUE(test::runMainExecutorUntil([this] { return !watcher->isReloading(); })); }
    void reload()
    {
        watcher->requestRefresh();
        settle();
    }
    // Waits for the reload that a store change notice starts.
    void settleAfterNotice(std::size_t feedsBefore)
    {
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return feeds.size() > feedsBefore; }));
        settle();
    }
    // An open context active a minute ago (newer ids more recently), so that no auto-close is due.
    void open(std::int64_t id, std::string productivity = "productive")
    {
        insertContext({ .id = id, .productivity = std::move(productivity), .name = "Context " + std::to_string(id),
            .lastActivityAt = now.secondsSince1970() - 60 + static_cast<double>(id) });
    }
    void frame(Date at, const std::string& bundleID, std::vector<std::string> hosts = {})
    {
        frames->insertFrame({ .capturedAt = at, .segmentPath = "/s/1", .bundleID = bundleID, .inDock = true,
            .hosts = std::move(hosts), .windowTitle = "Window" });
    }
    std::int64_t hostID(const std::string& name)
    {
        return *value("SELECT id FROM hosts WHERE name = '" + name + "'");
    }
    void moveTo(Date date)
    {
        clock->advance(date.secondsSince(now));
        now = date;
    }

    std::shared_ptr<VirtualClock> clock;
    std::unique_ptr<FrameDatabase> frames;
    std::shared_ptr<OpenContextWatcher> watcher;
    int statusUpdates = 0;
    std::vector<RegistrarCall> registrarCalls;
    std::vector<std::map<std::int64_t, HostRecord>> iconRequests;
    std::vector<OpenContextWatcher::NudgeFeed> feeds;
};

TEST_F(OpenContextWatcherTest, TheFirstReloadOpensNothingNewConsumesACloseRequestAndTakesADeskReturn)
{
    open(1);
    open(2, "unproductive");
    open(3);
    store->setStateValue(StateKeys::returnCardRequestedAt(), now.adding(-30));
    watcher->setPendingDeskReturn(now.adding(-20));
    start();

    EXPECT_THAT(ids(watcher->openContexts()), ElementsAre(3, 2, 1));
    EXPECT_EQ(watcher->productivityCounts(), (OpenContextWatcher::ProductivityCounts { 2, 1 }));
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_THAT(feeds[0].newlyOpened, IsEmpty());
    EXPECT_EQ(feeds[0].returnReason, ReturnReason::desk);
    EXPECT_EQ(watcher->returnBaseline(), (Baseline { Baseline::Kind::desk, now.adding(-20) }));
    EXPECT_EQ(store->stateDate(StateKeys::returnCardRequestedAt()), std::nullopt);
    EXPECT_EQ(statusUpdates, 2);
    // Today's counts are written once and read back.
    EXPECT_THAT(watcher->openCountRecords(),
        ElementsAre(OpenContextHistory::Record { now, { 2, 1 } }));
    reload();
    EXPECT_EQ(value("SELECT COUNT(*) FROM open_context_counts"), 1);
    EXPECT_EQ(feeds.back().returnReason, std::nullopt); // the event belongs to the reload that took it
}

TEST_F(OpenContextWatcherTest, OnlyContextsOpenedSinceTheLastReloadAreNewlyOpened)
{
    for (const std::int64_t id : { 1, 2, 3 })
        open(id);
    start();

    db->execute("UPDATE contexts SET status = 'closed' WHERE id = 1"); // closed in the same interval
    open(4); // opened
    open(5);
    store->reopenContexts({ 5 }, now); // reopened quietly, as by the user in another program
    open(6); // the survivor of a merge of two listed contexts
    db->execute("UPDATE contexts SET merged_into = 6 WHERE id IN (2, 3)");
    reload();

    EXPECT_THAT(ids(watcher->openContexts()), ElementsAre(6, 5, 4));
    EXPECT_THAT(ids(feeds.back().newlyOpened), ElementsAre(4));
    reload();
    EXPECT_THAT(feeds.back().newlyOpened, IsEmpty()); // already open
}

TEST_F(OpenContextWatcherTest, TheCurrentContextHasItsEnvironmentAndReachesTheRegistrarWhenNotOpen)
{
    open(1);
    insertContext({ .id = 7, .name = "Earlier", .status = "closed", .lastActivityAt = 1'700'040'000 });
    frame(now.adding(-100), "org.mozilla.firefox", { "docs.example.com" });
    insertJudgment(1, now.adding(-100).secondsSince1970(), 7, true, std::nullopt, hostID("docs.example.com"));
    start();

    EXPECT_EQ(watcher->currentContextID(), 7);
    ASSERT_TRUE(watcher->environments().contains(7));
    EXPECT_EQ(watcher->environments().at(7).bundleID, "org.mozilla.firefox");
    EXPECT_FALSE(watcher->environments().contains(1)); // nowhere to return to
    ASSERT_EQ(registrarCalls.size(), 1u);
    EXPECT_EQ(std::get<0>(registrarCalls[0]), 7);
    EXPECT_EQ(std::get<1>(registrarCalls[0]), Date(1'700'040'000));
    ASSERT_FALSE(iconRequests.empty());
    EXPECT_EQ(iconRequests.back().at(hostID("docs.example.com")).name, "docs.example.com");
    EXPECT_EQ(feeds.back().current->id, 7);
}

TEST_F(OpenContextWatcherTest, ACloseOfTheCurrentContextIsAReturnOnlyWhenTheSettingAsksAndADeskReturnWins)
{
    open(1);
    open(2);
    insertJudgment(1, now.adding(-10).secondsSince1970(), 1);
    start();

    store->setClosed(1, true, now);
    settleAfterNotice(1);
    EXPECT_EQ(feeds.back().returnReason, std::nullopt);
    EXPECT_EQ(watcher->returnBaseline(), std::nullopt);

    settings->set(ContextSettings::Keys::nudgeWindowOnContextClose, true);
    store->setClosed(1, false, now); // reopened
    settleAfterNotice(feeds.size());
    insertJudgment(2, now.secondsSince1970(), 1);
    moveTo(now.adding(5));
    store->setClosed(1, true, now);
    settleAfterNotice(feeds.size());
    EXPECT_EQ(feeds.back().returnReason, ReturnReason::contextClose);
    EXPECT_EQ(watcher->returnBaseline(), (Baseline { Baseline::Kind::closed, now }));

    store->setStateValue(StateKeys::returnCardRequestedAt(), now.adding(1));
    watcher->setPendingDeskReturn(now.adding(2));
    reload();
    EXPECT_EQ(feeds.back().returnReason, ReturnReason::desk);
    EXPECT_EQ(watcher->returnBaseline(), (Baseline { Baseline::Kind::desk, now.adding(2) }));
    EXPECT_EQ(store->stateDate(StateKeys::returnCardRequestedAt()), std::nullopt);
}

TEST_F(OpenContextWatcherTest, AProductiveJudgmentCountsSinceADeskReturnOnlyAfterTheFirstFrameBack)
{
    open(1);
    open(2, "unproductive");
    start();
    const Date back = now.adding(-60);

    struct Case {
        const char* what;
        std::optional<double> frameAfterReturn; // seconds after `back`
        double judgedAfterReturn;
        std::int64_t context;
        bool expected;
    };
    const Case cases[] = {
        { "no frame since the return", std::nullopt, 30, 1, false },
        { "judged at the first frame's very second", 10, 10, 1, false },
        { "judged after the first frame", 10, 11, 1, true },
        { "the current context is unproductive", 10, 30, 2, false },
    };
    std::int64_t judgment = 0;
    for (const Case& test : cases) {
        db->execute("DELETE FROM frame_windows; DELETE FROM frame_hosts; DELETE FROM frames");
        if (test.frameAfterReturn)
            frame(back.adding(*test.frameAfterReturn), "org.example.editor");
        insertJudgment(++judgment, back.adding(test.judgedAfterReturn).secondsSince1970(), test.context);
        watcher->setPendingDeskReturn(back);
        reload();
        EXPECT_EQ(feeds.back().hasProductiveJudgmentSinceReturn, test.expected) << test.what;
        db->execute("DELETE FROM quick_judgments");
    }
}

TEST_F(OpenContextWatcherTest, UnchangedCountsAreWrittenAgainOnANewDayAndTodaysRecordsHoldOnlyThatDay)
{
    open(1);
    start();
    ASSERT_EQ(watcher->openCountRecords().size(), 1u);

    db->execute("UPDATE contexts SET last_activity_at = last_activity_at + 86400");
    moveTo(now.adding(86400));
    reload();
    EXPECT_EQ(value("SELECT COUNT(*) FROM open_context_counts"), 2);
    EXPECT_THAT(watcher->openCountRecords(), ElementsAre(OpenContextHistory::Record { now, { 1, 0 } }));
}

TEST_F(OpenContextWatcherTest, AFailedReadChangesNothingAndKeepsTheDeskReturnForLater)
{
    open(1);
    start();
    int changes = 0;
    watcher->onChange().add([&] { ++changes; });

    db->execute("ALTER TABLE quick_judgments RENAME TO moved_judgments");
    watcher->setPendingDeskReturn(now);
    reload();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(feeds.size(), 1u);

    db->execute("ALTER TABLE moved_judgments RENAME TO quick_judgments");
    reload();
    EXPECT_EQ(feeds.back().returnReason, ReturnReason::desk);
}

TEST_F(OpenContextWatcherTest, RequestsDuringAReloadCostOneMoreAndTheTickAndNoticesTrigger)
{
    open(1);
    start();
    ASSERT_EQ(feeds.size(), 1u);

    watcher->requestRefresh();
    test::runMainExecutor(); // the reload waits for the store
    watcher->requestRefresh();
    watcher->requestRefresh();
    settle();
    EXPECT_EQ(feeds.size(), 3u); // the one under way and one more

    const int updates = statusUpdates;
    center->post("ModelConnectionsDidChange");
    test::runMainExecutor();
    EXPECT_EQ(statusUpdates, updates + 1);
    EXPECT_EQ(feeds.size(), 3u); // redrawn, not reloaded

    center->post(ContextSettings::autoCloseDidChangeNotification);
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return feeds.size() == 4; }));
    settle();
    clock->advance(OpenContextWatcher::tickInterval);
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return feeds.size() == 5; }));
    settle();
}

} // namespace
} // namespace quorvel
