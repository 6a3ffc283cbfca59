#include "Platform/StatusNotifierHost.hpp"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"

namespace quorvel {
namespace {

TEST(StatusNotifierHostTest, IsRegisteredOnlyWhileAWatcherWithAHostAnswers)
{
    test::PrivateBus bus;
    DBusQuery query(bus.address(), 5);
    EXPECT_FALSE(StatusNotifierHost::isRegistered(query)); // no watcher on the bus

    test::Subprocess watcher({ { "/usr/bin/python3", std::string(QUORVEL_SOURCE_DIR) + "/tests/support/sni-watcher/sni_watcher.py" },
        { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
    ASSERT_EQ(watcher.readLine(), "ready");
    EXPECT_TRUE(StatusNotifierHost::isRegistered(query));
}

} // namespace
} // namespace quorvel
