#include "QuorvelHelper/Recording/HourlyCheck.hpp"

#include "Foundation/Clock.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/QuorvelHelper/Recording/SettableWallClock.hpp"

namespace quorvel {
namespace {

class HourlyCheckTest : public test::HelperTest {
protected:
    std::shared_ptr<HourlyCheck> makeCheck(double workSeconds)
    {
        return HourlyCheck::make({ wallClock, main, center, awayEvents },
            [this, workSeconds]() -> boost::asio::awaitable<void> {
                ++runs;
                co_await clock->sleep(workSeconds);
            },
            [this] { ++settingsChanges; });
    }

    std::shared_ptr<test::SettableWallClock> wallClock = std::make_shared<test::SettableWallClock>(clock);
    int runs = 0;
    int settingsChanges = 0;
};

TEST_F(HourlyCheckTest, RunsAtStartThenEveryHourOfBootTime)
{
    auto check = makeCheck(0);
    check->start();
    settle();
    EXPECT_EQ(runs, 1);
    advance(3599);
    EXPECT_EQ(runs, 1);
    advance(1);
    EXPECT_EQ(runs, 2);
    clock->simulateSuspend(5 * 3600);
    settle();
    EXPECT_EQ(runs, 3);
}

TEST_F(HourlyCheckTest, RequestsDuringARunCostOneMoreRun)
{
    auto check = makeCheck(30);
    check->start();
    settle();
    ASSERT_EQ(runs, 1);
    awayEvents->fire({ AwayEvent::Kind::sleep, false });
    check->check();
    settle();
    EXPECT_EQ(runs, 1);
    advance(30);
    EXPECT_EQ(runs, 2);
    advance(30);
    EXPECT_EQ(runs, 2);
}

TEST_F(HourlyCheckTest, TheCalendarDayChangeRuns)
{
    auto check = makeCheck(0);
    clock->advance(13 * 3600 + 1800); // 23:30
    check->start();
    settle();
    ASSERT_EQ(runs, 1);
    advance(1799);
    EXPECT_EQ(runs, 1);
    advance(1); // midnight
    EXPECT_EQ(runs, 2);
}

TEST_F(HourlyCheckTest, AfterTheClockIsSetTheDayChangeRunsAtTheNewMidnight)
{
    auto check = makeCheck(0);
    check->start();
    settle();
    ASSERT_EQ(runs, 1);
    wallClock->setNow(at(13 * 3600 + 1800)); // 23:30 by the wall clock; boot time stays
    center->post(SystemTimeChanges::clockDidChangeNotification);
    settle();
    EXPECT_EQ(runs, 1);
    advance(1799);
    EXPECT_EQ(runs, 1);
    advance(1); // midnight
    EXPECT_EQ(runs, 2);
}

TEST_F(HourlyCheckTest, SettingsChangesGoToTheOwnerWithoutARun)
{
    auto check = makeCheck(0);
    check->start();
    settle();
    standard->set("someSetting", SettingsValue(true));
    settle();
    EXPECT_EQ(settingsChanges, 1);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace quorvel
