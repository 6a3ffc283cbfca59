#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Session/AwayEventSource.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

// Stands in for the system's sleep and wake reports.
class WakeSource : public AwayEventSource {
public:
    std::unique_ptr<AwaySubscription> subscribe(std::set<AwayEvent::Kind>, Executor, Handler handler) override
    {
        handlers.push_back(std::move(handler));
        return std::make_unique<AwaySubscription>();
    }
    void wake()
    {
        for (auto& handler : handlers)
            handler({ AwayEvent::Kind::sleep, false });
    }
    std::vector<Handler> handlers;
};

class FlowClockTest : public testing::Test {
protected:
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(); // Tuesday 22:13:20 UTC
    WakeSource wakeSource;
    FlowClock::Inputs inputs;
    int announcements = 0;
    NotificationObserver listener = center->addObserver(FlowClock::didChangeNotification, std::nullopt, [this](const Notification&) {
        ++announcements;
    });
    FlowClock flowClock { MainExecutor::get(),
        { center, clock, &wakeSource, [this] { return inputs; }, [] { return AppCalendar("en_US", "UTC"); } } };

    Date now() const { return clock->now(); }
    void changeInputs(FlowClock::Inputs changed)
    {
        inputs = std::move(changed);
        center->post(UserDefaults::didChangeNotification);
        test::runMainExecutor();
    }
    void advance(double seconds)
    {
        clock->advance(seconds);
        test::runMainExecutor();
    }
};

TEST_F(FlowClockTest, WithNothingAheadOnlyWakeAndClockNoticesAnnounce)
{
    flowClock.start();
    flowClock.start(); // a second start registers nothing more
    EXPECT_EQ(flowClock.pendingMoment(), std::nullopt);
    wakeSource.wake();
    EXPECT_EQ(announcements, 1);
    center->post(SystemTimeChanges::clockDidChangeNotification);
    center->post(SystemTimeChanges::timeZoneDidChangeNotification);
    test::runMainExecutor();
    EXPECT_EQ(announcements, 3);
    center->post(UserDefaults::didChangeNotification); // inputs unchanged
    test::runMainExecutor();
    EXPECT_EQ(announcements, 3);
}

TEST_F(FlowClockTest, AnOffOverrideEndsOnceAndSchedulesNothingAfter)
{
    flowClock.start();
    changeInputs({ std::nullopt, FlowOverride::off(now().adding(600)) });
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(flowClock.pendingMoment(), now().adding(600));
    advance(599);
    EXPECT_EQ(announcements, 0);
    advance(1);
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(flowClock.pendingMoment(), std::nullopt);
    changeInputs({ std::nullopt, FlowOverride::on(now()) }); // an "on" override brings no moment
    EXPECT_EQ(flowClock.pendingMoment(), std::nullopt);
}

TEST_F(FlowClockTest, TheEarlierOfTheScheduleAndTheOverrideComesFirst)
{
    const Date wednesdayNine(1'700'038'800); // the standard schedule's next start
    const Date wednesdayTen = wednesdayNine.adding(3600);
    flowClock.start();
    changeInputs({ WorkSchedule::standard(), FlowOverride::off(wednesdayTen) });
    EXPECT_EQ(flowClock.pendingMoment(), wednesdayNine);
    advance(wednesdayNine.secondsSince(now()));
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(flowClock.pendingMoment(), wednesdayTen); // before the work period ends at 18:00
    advance(3600);
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(flowClock.pendingMoment(), Date(1'700'038'800 + 9 * 3600));
}

TEST_F(FlowClockTest, MomentsPassedAsleepAnnounceOnWake)
{
    flowClock.start();
    changeInputs({ WorkSchedule::standard(), std::nullopt });
    clock->simulateSuspend(2 * 86400);
    test::runMainExecutor();
    EXPECT_EQ(announcements, 1); // the boot-time timer fired once
    wakeSource.wake();
    EXPECT_EQ(announcements, 2);
    ASSERT_TRUE(flowClock.pendingMoment());
    EXPECT_GT(*flowClock.pendingMoment(), now());
}

TEST_F(FlowClockTest, InputsChangingAfterTheMomentWasDueAnnounceAtOnce)
{
    flowClock.start();
    changeInputs({ std::nullopt, FlowOverride::off(now().adding(60)) });
    clock->advance(60); // due, but the main executor has not run the wake-up yet
    inputs = { WorkSchedule::standard(), std::nullopt };
    flowClock.refreshInputs();
    EXPECT_EQ(announcements, 1);
    test::runMainExecutor(); // the stale wake-up was cancelled
    EXPECT_EQ(announcements, 1);
}

} // namespace
} // namespace quorvel
