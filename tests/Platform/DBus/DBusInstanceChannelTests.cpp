#include "Platform/DBus/DBusInstanceChannel.hpp"

#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

// Two connections of this process to a bus of the test's own: the owner's and a later start's.
class DBusInstanceChannelTest : public testing::Test {
protected:
    std::unique_ptr<DBusInstanceChannel> claim(
        const std::shared_ptr<DBusConnection>& bus, DBusInstanceChannel::SenderCheck accepts)
    {
        return test::runUntilDone(context,
            DBusInstanceChannel::claim(bus, name, std::move(accepts), context.get_executor(),
                [this](std::string request) { requests.push_back(std::move(request)); }));
    }

    boost::asio::io_context context;
    test::PrivateBus privateBus;
    std::shared_ptr<DBusConnection> owner = DBusConnection::open(privateBus.address(), context.get_executor());
    std::shared_ptr<DBusConnection> later = DBusConnection::open(privateBus.address(), context.get_executor());
    const std::string name = "co.brenlow.quorvel.Instance.c0123456789abcdef";
    std::vector<std::string> requests;
};

TEST_F(DBusInstanceChannelTest, TheFirstOwnsTheNameAndALaterOneHandsItsRequestOver)
{
    std::vector<pid_t> checked;
    auto channel = claim(owner, [&](const RelayPeer& peer) {
        checked.push_back(peer.pid);
        return true;
    });
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(claim(later, [](const RelayPeer&) { return true; }), nullptr);

    test::runUntilDone(context, DBusInstanceChannel::handOver(*later, name, "7"));
    test::runUntilDone(context, DBusInstanceChannel::handOver(*later, name, ""));
    test::runReady(context);
    EXPECT_THAT(requests, testing::ElementsAre("7", ""));
    EXPECT_THAT(checked, testing::Each(::getpid()));
}

TEST_F(DBusInstanceChannelTest, ARequestFromAProcessTheCheckRefusesIsNotTaken)
{
    auto channel = claim(owner, [](const RelayPeer&) { return false; });
    ASSERT_NE(channel, nullptr);
    EXPECT_THROW(test::runUntilDone(context, DBusInstanceChannel::handOver(*later, name, "7")), DBusError);
    test::runReady(context);
    EXPECT_TRUE(requests.empty());
}

TEST_F(DBusInstanceChannelTest, HandingOverWithoutAnOwnerFails)
{
    EXPECT_THROW(test::runUntilDone(context, DBusInstanceChannel::handOver(*later, name, "7")), DBusError);
}

} // namespace
} // namespace quorvel
