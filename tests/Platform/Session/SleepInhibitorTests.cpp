#include "Platform/Session/SleepInhibitor.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/DBusMock.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitUntil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

// Against python-dbusmock's logind, which lists an inhibitor until its descriptor is closed.
TEST(SleepInhibitorTest, TheDelayLockHoldsUntilItsDescriptorCloses)
{
    test::PrivateBus privateBus;
    test::DBusMock logind(privateBus.address(), { "--template", "logind" }, "org.freedesktop.login1");
    const auto inhibitors = [&] {
        return logind.send({ "--dest=org.freedesktop.login1", "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager.ListInhibitors" });
    };

    boost::asio::io_context context;
    auto bus = DBusConnection::open(privateBus.address(), context.get_executor());
    LogindSleepInhibitor inhibitor(bus, "Quorvel");
    FileDescriptor lock = test::runUntilDone(context, inhibitor.delaySleep("The open recording is closed first"));
    EXPECT_TRUE(lock.isValid());
    const std::string listed = inhibitors();
    EXPECT_THAT(listed, testing::HasSubstr("\"Quorvel\""));
    EXPECT_THAT(listed, testing::HasSubstr("\"The open recording is closed first\""));
    EXPECT_THAT(listed, testing::HasSubstr("\"delay\""));

    lock.reset();
    EXPECT_TRUE(test::waitUntil([&] { return inhibitors().find("Quorvel") == std::string::npos; }));
}

} // namespace
} // namespace quorvel
