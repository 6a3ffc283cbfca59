#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "AppSupport/CoalescedWork.hpp"
#include "Foundation/MainExecutor.hpp"
#include "SharedUI/Contexts/ContextSpentTimes.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using Seconds = std::map<std::int64_t, double>;

class ContextSpentTimesTest : public test::StoreFixture {
protected:
    ContextSpentTimesTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
        insertActivity(10, 1, 100, 200);
        for (const double at : { 100, 130, 160, 190, 220, 400 })
            insertFrame(at);
        times->onChange().add([this] { ++changes; });
    }

    // Asks for a run and waits until it has ended.
    void refresh()
    {
        times->refresher().request();
        ASSERT_TRUE(test::runMainExecutorUntil([this] { return !times->refresher().isRunning(); }));
    }

    std::shared_ptr<ContextSpentTimes> times = ContextSpentTimes::make(store, MainExecutor::get());
    int changes = 0;
};

TEST_F(ContextSpentTimesTest, CountsEveryListedContextAndReusesFinishedActivitiesWhenListedAgain)
{
    times->setContextIDs({ 1, 2 });
    refresh();
    EXPECT_EQ(times->seconds(), (Seconds { { 1, 100 }, { 2, 0 } })); // a context without activities reads 0
    ASSERT_EQ(times->counted().size(), 1u);
    EXPECT_TRUE(times->counted().at(10).isFinal); // a frame came 200 s after its end
    EXPECT_EQ(changes, 1);

    times->setContextIDs({ 2 });
    refresh();
    EXPECT_EQ(times->seconds(), (Seconds { { 2, 0 } }));
    EXPECT_EQ(times->counted().size(), 1u); // the measurement of context 1 is kept

    // Listed again, the finished activity is not measured again: its frames are gone, yet it
    // still counts its 100 s.
    db->execute("DELETE FROM frames WHERE captured_at < 300");
    times->setContextIDs({ 1, 2 });
    refresh();
    EXPECT_EQ(times->seconds(), (Seconds { { 1, 100 }, { 2, 0 } }));
    EXPECT_EQ(changes, 3);
}

TEST_F(ContextSpentTimesTest, AnEqualResultTellsNoOneAndAFailedReadKeepsTheLastFigures)
{
    times->setContextIDs({ 1 });
    refresh();
    refresh();
    EXPECT_EQ(changes, 1);

    db->execute("DROP TABLE activities");
    times->setContextIDs({ 1, 2 });
    refresh();
    EXPECT_EQ(times->seconds(), (Seconds { { 1, 100 } }));
    EXPECT_EQ(changes, 1);
}

TEST_F(ContextSpentTimesTest, WithoutAStoreNothingIsCounted)
{
    const auto without = ContextSpentTimes::make(nullptr, MainExecutor::get());
    without->setContextIDs({ 1 });
    without->refresher().request();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !without->refresher().isRunning(); }));
    EXPECT_TRUE(without->seconds().empty());
}

TEST_F(ContextSpentTimesTest, ARunQueuedWhenItsOwnerIsGoneDoesNothing)
{
    times->setContextIDs({ 1 });
    times->refresher().request();
    times->refresher().request();
    const std::weak_ptr<ContextSpentTimes> weak = times;
    times.reset();
    test::runMainExecutor();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace quorvel
