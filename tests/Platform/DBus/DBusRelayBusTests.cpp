#include "Platform/DBus/DBusRelayBus.hpp"

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Processes/ProcessTable.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

using test::runUntilDone;

// Over a bus of the test's own, so that a run without a session bus neither fails nor waits.
class DBusRelayBusTest : public testing::Test {
protected:
    // The channel of an installation at `path`, apart from those of test programs running beside
    // this one.
    static std::string channelAt(const std::string& path)
    {
        return "co.brenlow.quorvel.relay./test-" + std::to_string(::getpid()) + path;
    }

    // Settles everything in flight: what was sent, the receiver's look-up of a new sender (the
    // second round trip returns after its reply), then the deliveries posted.
    void settle()
    {
        runUntilDone(context, sendingBus.flush());
        runUntilDone(context, receivingBus.flush());
        runUntilDone(context, receivingBus.flush());
        test::runReady(context);
    }

    std::unique_ptr<RelayListener> listen(const std::string& channel)
    {
        auto listener = receivingBus.listen(channel, context.get_executor(),
            [this](RelayBus::Fields fields) { received.push_back(std::move(fields)); });
        runUntilDone(context, receivingBus.flush());
        return listener;
    }

    int dbusSend(const std::string& channel) const
    {
        return test::Subprocess::run({ { "/usr/bin/dbus-send", "--bus=" + bus.address(), "--type=signal",
            DBusRelayBus::objectPath, std::string(DBusRelayBus::interfaceName) + "." + DBusRelayBus::memberName,
            "string:" + channel, "dict:string:string:command,quitMain,sender,1" } });
    }

    // Another program of this user that sends one relay message and stays connected, so that
    // the bus can still vouch for it when the receiver asks.
    std::unique_ptr<test::Subprocess> lingeringSender(const std::string& channel) const
    {
        static constexpr const char* script = R"(
import dbus, dbus.bus, sys, time
bus = dbus.bus.BusConnection(sys.argv[2])
message = dbus.lowlevel.SignalMessage('/co/brenlow/quorvel/Relay', 'co.brenlow.quorvel.Relay', 'Message')
message.append(sys.argv[1], dbus.Dictionary({'command': 'quitMain', 'sender': '1'}, signature='ss'))
bus.send_message(message)
bus.flush()
print('sent', flush=True)
time.sleep(60)
)";
        auto sender = std::make_unique<test::Subprocess>(test::Subprocess::Options {
            { "/usr/bin/python3", "-c", script, channel, bus.address() }, {}, false, true });
        EXPECT_EQ(sender->readLine(), "sent");
        return sender;
    }

    test::PrivateBus bus;
    boost::asio::io_context context;
    std::vector<RelayPeer> checked;
    bool acceptOnlyThisProgram = true;
    DBusRelayBus sendingBus { DBusConnection::open(bus.address(), context.get_executor()),
        [](const RelayPeer&) { return true; } };
    DBusRelayBus receivingBus { DBusConnection::open(bus.address(), context.get_executor()),
        [this](const RelayPeer& peer) {
            checked.push_back(peer);
            return !acceptOnlyThisProgram || peer.executable == ProcessTable::executable(::getpid());
        } };
    std::vector<RelayBus::Fields> received;
};

TEST_F(DBusRelayBusTest, AcceptedSenderIsHeardInOrderOnItsChannelOnly)
{
    auto listener = listen(channelAt("/opt/Quorvel"));
    for (int i = 0; i < 20; ++i) {
        sendingBus.send(channelAt("/opt/Quorvel"), { { "sender", "1" }, { "payload", std::to_string(i) } });
        sendingBus.send(channelAt("/opt/Other"), { { "payload", "elsewhere" } });
    }
    settle();

    ASSERT_EQ(received.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(received[i].at("payload"), std::to_string(i));
    // One look-up for the sending connection, which the bus vouched for.
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].pid, ::getpid());
    EXPECT_EQ(checked[0].user, ::geteuid());
}

TEST_F(DBusRelayBusTest, ChannelThatAMatchRuleCannotNameIsStillFilteredExactly)
{
    auto listener = listen(channelAt("/home/o'brien/Quorvel"));
    sendingBus.send(channelAt("/home/o'brien/Quorvel"), { { "payload", "mine" } });
    sendingBus.send(channelAt("/home/o'brien/Quorvel2"), { { "payload", "not mine" } });
    settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("payload"), "mine");
}

TEST_F(DBusRelayBusTest, MessageFromAProgramOutsideTheInstallationIsDropped)
{
    const std::string channel = channelAt("/opt/Quorvel");
    auto listener = listen(channel);
    ASSERT_EQ(dbusSend(channel), 0);
    auto outsider = lingeringSender(channel);
    sendingBus.send(channel, { { "payload", "from us" } });
    settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("payload"), "from us");
    // dbus-send is gone before anyone can vouch for it; the lingering outsider is refused by the check.
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0].pid, outsider->pid());
    EXPECT_EQ(checked[0].user, ::geteuid());
}

TEST_F(DBusRelayBusTest, SenderCheckIsWhatDropsAnOutsider)
{
    acceptOnlyThisProgram = false;
    const std::string channel = channelAt("/opt/Quorvel");
    auto listener = listen(channel);
    auto outsider = lingeringSender(channel);
    settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("command"), "quitMain");
}

TEST_F(DBusRelayBusTest, DestroyedListenerHearsNothingMore)
{
    auto listener = listen(channelAt("/c"));
    sendingBus.send(channelAt("/c"), { { "n", "1" } });
    settle();
    listener.reset();
    sendingBus.send(channelAt("/c"), { { "n", "2" } });
    settle();
    ASSERT_EQ(received.size(), 1u);
}

} // namespace
} // namespace quorvel
