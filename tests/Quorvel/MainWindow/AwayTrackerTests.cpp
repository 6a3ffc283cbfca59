// The away tracker hearing lock, screensaver and sleep from stand-ins of logind and the
// screensaver on a bus of the test's own; time is a virtual clock, so a 15-minute lock takes none.

#include "Foundation/Json.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Session/DisplayPowerMonitor.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Session/SystemAwayEvents.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/AwayServicesMock.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

class AwayTrackerTest : public testing::Test {
protected:
    AwayTrackerTest() { test::runUntilDone(context, events->ready()); }

    void setMinutes(const SettingsValue& value) { standard->set(AwayTracker::thresholdKey, value); }

    // Lets every signal sent so far reach the tracker.
    void settle()
    {
        test::runUntilDone(context, bus->roundTrip());
        test::runReady(context);
    }

    // Locks the screen for `minutes` and unlocks it; how many returns that posted.
    int lockFor(double minutes)
    {
        const int before = returns;
        services.lockSession("Lock");
        settle();
        clock->advance(minutes * 60);
        services.lockSession("Unlock");
        settle();
        return returns - before;
    }

    boost::asio::io_context context;
    test::PrivateBus privateBus;
    test::AwayServicesMock services { privateBus.address() };
    std::shared_ptr<DBusConnection> bus = DBusConnection::open(privateBus.address(), context.get_executor());
    std::shared_ptr<SystemAwayEvents> events = std::make_shared<SystemAwayEvents>(SystemAwayEvents::Sources {
        bus, bus, test::AwayServicesMock::session, ":4242", DisplayPowerMonitor::defaultInterval });
    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> standard
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel");
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    int returns = 0;
    NotificationObserver observer = center->addObserver(
        AwayTracker::didReturnNotification, std::nullopt, [this](const Notification&) { ++returns; });
    AwayTracker tracker { { standard, center, clock, events, context.get_executor() } };
};

TEST_F(AwayTrackerTest, ALockPostsOnceWhenItLastedTheChosenTime)
{
    tracker.start(true);
    setMinutes(15);
    EXPECT_EQ(lockFor(14), 0);
    EXPECT_EQ(lockFor(15), 1);
    // Coming back to the app right after a return to the desk reports nothing more.
    clock->advance(60);
    tracker.appActivated();
    EXPECT_EQ(returns, 1);
}

TEST_F(AwayTrackerTest, NothingIsPostedWhenTheSettingIsZero)
{
    tracker.start(false);
    setMinutes(0);
    EXPECT_EQ(lockFor(600), 0);
    clock->advance(24 * 3600);
    tracker.appActivated();
    EXPECT_EQ(returns, 0);
}

TEST_F(AwayTrackerTest, ScreensaverThenLockCountsFromTheScreensaversStart)
{
    tracker.start(true);
    setMinutes(30);
    services.screenSaverActive(true);
    settle();
    clock->advance(20 * 60);
    services.lockSession("Lock");
    services.screenSaverActive(false);
    settle();
    EXPECT_EQ(returns, 0);
    clock->advance(10 * 60);
    services.lockSession("Unlock");
    settle();
    EXPECT_EQ(returns, 1);
}

TEST_F(AwayTrackerTest, AnAppStartedInTheBackgroundCountsAsAwayUntilActivated)
{
    tracker.start(false);
    clock->advance(3600);
    tracker.appActivated();
    EXPECT_EQ(returns, 1);
    tracker.appDeactivated();
    clock->advance(3599);
    tracker.appActivated();
    EXPECT_EQ(returns, 1);
}

TEST_F(AwayTrackerTest, ThresholdFollowsTheStoredMinutes)
{
    const std::vector<std::pair<std::optional<SettingsValue>, std::optional<double>>> cases {
        { std::nullopt, 3600 },
        { SettingsValue(0), std::nullopt },
        { SettingsValue(15), 900 },
        { SettingsValue(30), 1800 },
        { SettingsValue(45), 3600 },
        { SettingsValue(60), 3600 },
        { SettingsValue(120), 7200 },
        { SettingsValue(240), 14400 },
        { SettingsValue("15"), 3600 },
        { SettingsValue(15.0), 3600 },
    };
    for (const auto& [stored, expected] : cases) {
        if (stored)
            setMinutes(*stored);
        else
            standard->removeObject(AwayTracker::thresholdKey);
        EXPECT_EQ(tracker.returnThreshold(), expected) << (stored ? stored->toJson().dump() : "absent");
    }
}

} // namespace
} // namespace quorvel
