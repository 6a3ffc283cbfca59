#include "Platform/DBus/DBusConnection.hpp"

#include "tests/support/Coroutines.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

using test::runUntilDone;

class DBusConnectionTest : public testing::Test {
protected:
    boost::asio::io_context context;
    std::shared_ptr<DBusConnection> first = DBusConnection::open(DBusConnection::Bus::session, context.get_executor());
    std::shared_ptr<DBusConnection> second = DBusConnection::open(DBusConnection::Bus::session, context.get_executor());

    static constexpr const char* interface = "co.brenlow.quorvel.Test";
};

TEST_F(DBusConnectionTest, SignalsReachAMatchingPeerInOrderWithTheirSender)
{
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> received;
    std::string sender;
    auto match = second->addMatch(
        dbusMatchRule({ { "type", "signal" }, { "interface", interface }, { "member", "Note" }, { "arg0", "mine" } }),
        [&](DBusMessageReader& message) {
            sender = message.sender();
            auto channel = message.readString();
            received.emplace_back(std::move(channel), message.readStringMap());
        });
    runUntilDone(context, second->roundTrip());

    for (const char* channel : { "mine", "someone else's", "mine" })
        first->emitSignal("/co/brenlow/quorvel/Test", interface, "Note", [channel](DBusMessageWriter& writer) {
            writer.appendString(channel);
            writer.appendStringMap({ { "sender", "1" }, { "payload", channel } });
        });
    runUntilDone(context, first->roundTrip());
    runUntilDone(context, second->roundTrip());

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, "mine");
    EXPECT_EQ(received[1].second.at("payload"), "mine");
    EXPECT_EQ(sender, first->uniqueName());
}

TEST_F(DBusConnectionTest, CancelledMatchHearsNothingMore)
{
    int count = 0;
    // Other test programs share the session bus and this interface: hear only the first connection.
    auto match = second->addMatch(
        dbusMatchRule({ { "type", "signal" }, { "sender", first->uniqueName() }, { "interface", interface } }),
        [&](DBusMessageReader&) { ++count; });
    runUntilDone(context, second->roundTrip());
    first->emitSignal("/t", interface, "Ping", nullptr);
    runUntilDone(context, first->roundTrip());
    runUntilDone(context, second->roundTrip());
    match.cancel();
    runUntilDone(context, second->roundTrip());
    first->emitSignal("/t", interface, "Ping", nullptr);
    runUntilDone(context, first->roundTrip());
    runUntilDone(context, second->roundTrip());
    EXPECT_EQ(count, 1);
}

TEST_F(DBusConnectionTest, MethodCallsDecodeRepliesAndThrowErrorReplies)
{
    auto hasOwner = [&](std::string name) {
        return first->call<bool>(
            { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner" },
            [name](DBusMessageWriter& writer) { writer.appendString(name); },
            [](DBusMessageReader& reply) { return reply.readBool(); });
    };
    EXPECT_TRUE(runUntilDone(context, hasOwner(second->uniqueName())));
    EXPECT_FALSE(runUntilDone(context, hasOwner("co.brenlow.quorvel.Nobody")));

    auto credentials = first->call<std::map<std::string, DBusValue>>(
        { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionCredentials" },
        [name = second->uniqueName()](DBusMessageWriter& writer) { writer.appendString(name); },
        [](DBusMessageReader& reply) { return reply.readVariantMap(); });
    const auto values = runUntilDone(context, std::move(credentials));
    EXPECT_EQ(values.at("ProcessID"), DBusValue(std::uint64_t(::getpid())));
    EXPECT_EQ(values.at("UnixUserID"), DBusValue(std::uint64_t(::geteuid())));

    auto unknown = first->call<bool>({ "co.brenlow.quorvel.Nobody", "/", "co.brenlow.quorvel.Nobody", "Nothing" },
        nullptr, [](DBusMessageReader&) { return true; });
    try {
        runUntilDone(context, std::move(unknown));
        FAIL() << "an error reply must throw";
    } catch (const DBusError& error) {
        EXPECT_EQ(error.name(), "org.freedesktop.DBus.Error.ServiceUnknown");
    }

    auto mistyped
        = first->call<bool>({ "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId" },
            nullptr, [](DBusMessageReader& reply) { return reply.readBool(); });
    EXPECT_THROW(runUntilDone(context, std::move(mistyped)), DBusError);
}

TEST(DBusConnection, TextsWithNulAreRefusedNotCut)
{
    boost::asio::io_context context;
    auto bus = DBusConnection::open(DBusConnection::Bus::session, context.get_executor());
    auto call = bus->call<bool>(
        { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner" },
        [](DBusMessageWriter& writer) { writer.appendString(std::string("a\0b", 3)); },
        [](DBusMessageReader& reply) { return reply.readBool(); });
    EXPECT_THROW(runUntilDone(context, std::move(call)), DBusError);
}

TEST(DBusConnection, UnreachableAddressThrows)
{
    boost::asio::io_context context;
    EXPECT_THROW(DBusConnection::open("unix:path=/nonexistent/bus", context.get_executor()), DBusError);
}

TEST(DBusConnection, MatchRuleQuotesValuesAndRefusesQuotesInside)
{
    EXPECT_EQ(dbusMatchRule({ { "type", "signal" }, { "arg0", "/home/a b/Quorvel" } }),
        "type='signal',arg0='/home/a b/Quorvel'");
    EXPECT_THROW(dbusMatchRule({ { "arg0", "it's" } }), DBusError);
    EXPECT_THROW(dbusMatchRule({ { "arg0", "a\\b" } }), DBusError);
}

} // namespace
} // namespace quorvel
