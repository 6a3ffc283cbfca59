#include "Platform/Session/SystemAwayEvents.hpp"

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Session/DisplayPowerMonitor.hpp"
#include "tests/support/AwayServicesMock.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

using EventKind = AwayEvent::Kind;
using test::runUntilDone;
using testing::ElementsAre;

// logind and a screensaver stood in for by python-dbusmock on a bus of the test's own.
class SystemAwayEventsTest : public testing::Test {
protected:
    void lockSession(const std::string& member, std::optional<bool> argument = std::nullopt)
    {
        services.lockSession(member, argument);
    }
    void sleep(bool sleeping) { services.sleep(sleeping); }
    void screenSaverActive(bool active) { services.screenSaverActive(active); }

    std::shared_ptr<SystemAwayEvents> start()
    {
        auto events = std::make_shared<SystemAwayEvents>(SystemAwayEvents::Sources {
            bus, bus, test::AwayServicesMock::session, ":4242", DisplayPowerMonitor::defaultInterval });
        runUntilDone(context, events->ready());
        return events;
    }

    // Lets every signal sent so far reach the sources and their subscribers.
    void settle()
    {
        runUntilDone(context, bus->roundTrip());
        test::runReady(context);
    }

    boost::asio::io_context context;
    test::PrivateBus privateBus;
    test::AwayServicesMock services { privateBus.address() };
    std::shared_ptr<DBusConnection> bus = DBusConnection::open(privateBus.address(), context.get_executor());
};

TEST_F(SystemAwayEventsTest, EventsArriveInOrderOncePerChange)
{
    auto events = start();
    std::vector<AwayEvent> all;
    std::vector<AwayEvent> locks;
    auto everything = events->subscribe({ EventKind::sleep, EventKind::displaySleep, EventKind::screenLock, EventKind::screenSaver },
        context.get_executor(), [&](AwayEvent event) { all.push_back(event); });
    auto lockOnly = events->subscribe(
        { EventKind::screenLock }, context.get_executor(), [&](AwayEvent event) { locks.push_back(event); });

    lockSession("Lock");
    lockSession("SetLockedHint", true); // the same lock, announced again
    screenSaverActive(true);
    screenSaverActive(false);
    sleep(true);
    sleep(false);
    lockSession("SetLockedHint", false);
    lockSession("Unlock");
    settle();

    EXPECT_THAT(all,
        ElementsAre(AwayEvent { EventKind::screenLock, true }, AwayEvent { EventKind::screenSaver, true },
            AwayEvent { EventKind::screenSaver, false }, AwayEvent { EventKind::sleep, true }, AwayEvent { EventKind::sleep, false },
            AwayEvent { EventKind::screenLock, false }));
    EXPECT_THAT(locks, ElementsAre(AwayEvent { EventKind::screenLock, true }, AwayEvent { EventKind::screenLock, false }));

    lockOnly.reset();
    lockSession("Lock");
    settle();
    EXPECT_EQ(locks.size(), 2u);
    EXPECT_EQ(all.size(), 7u);
}

TEST_F(SystemAwayEventsTest, SignalFromAnotherSenderThanTheServiceIsIgnored)
{
    auto events = start();
    std::vector<AwayEvent> all;
    auto subscription = events->subscribe(
        { EventKind::sleep, EventKind::screenSaver }, context.get_executor(), [&](AwayEvent event) { all.push_back(event); });
    auto impostor = DBusConnection::open(privateBus.address(), context.get_executor());
    impostor->emitSignal("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
        [](DBusMessageWriter& writer) { writer.appendBool(true); });
    impostor->emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        [](DBusMessageWriter& writer) { writer.appendBool(true); });
    runUntilDone(context, impostor->roundTrip());
    screenSaverActive(true);
    settle();
    EXPECT_THAT(all, ElementsAre(AwayEvent { EventKind::screenSaver, true }));
}

TEST(SystemAwayEvents, MissingSourcesNeverFire)
{
    boost::asio::io_context context;
    test::PrivateBus emptyBus;
    auto bus = DBusConnection::open(emptyBus.address(), context.get_executor());
    SystemAwayEvents events({ bus, bus, std::nullopt, ":4242", 0.01 });
    runUntilDone(context, events.ready());
    int count = 0;
    auto subscription = events.subscribe({ EventKind::sleep, EventKind::displaySleep, EventKind::screenLock, EventKind::screenSaver },
        context.get_executor(), [&](AwayEvent) { ++count; });
    runUntilDone(context, bus->roundTrip());
    test::runReady(context);
    EXPECT_EQ(count, 0);
}

TEST(DisplayPowerMonitor, WithoutDisplayOrDpmsItNeverFires)
{
    int count = 0;
    DisplayPowerMonitor missing(":4242", 0.01, [&](AwayEvent) { ++count; });
    EXPECT_FALSE(missing.isPolling());
    // The test display (Xvfb) may lack DPMS; either way the monitor polls or gives up without firing.
    DisplayPowerMonitor current(std::nullopt, 0.01, [&](AwayEvent) { ++count; });
    current.isPolling();
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace quorvel
