#include "Platform/Desktop/StatusNotifierHost.hpp"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

TEST(StatusNotifierHostTest, IsRegisteredOnlyWhileAWatcherWithAHostAnswers)
{
    test::PrivateBus bus;
    DBusQuery query(bus.address(), 5);
    EXPECT_FALSE(StatusNotifierHost::isRegistered(query)); // no watcher on the bus

    test::Subprocess watcher({ { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
        { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
    ASSERT_EQ(watcher.readLine(), "ready");
    EXPECT_TRUE(StatusNotifierHost::isRegistered(query));
}

} // namespace
} // namespace quorvel
