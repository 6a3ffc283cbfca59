#include "AppSupport/Relay/ProcessRelay.hpp"

#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/SettingsProbeProcess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <atomic>

namespace quorvel {
namespace {

using Command = ProcessRelay::Command;
using testing::ElementsAre;
using testing::Pair;

// A bus within this process: records what is sent and hands the test's messages to the listeners.
class LoopbackRelayBus final : public RelayBus {
public:
    struct Listener final : RelayListener {
        std::string channel;
        Executor executor;
        Handler handler;
    };

    void send(const std::string& channel, const Fields& fields) override { sent.emplace_back(channel, fields); }

    std::unique_ptr<RelayListener> listen(const std::string& channel, Executor executor, Handler handler) override
    {
        auto listener = std::make_unique<Listener>();
        listener->channel = channel;
        listener->executor = executor;
        listener->handler = std::move(handler);
        listeners.push_back(listener.get());
        return listener;
    }

    boost::asio::awaitable<void> flush() override { co_return; }

    void deliver(const std::string& channel, Fields fields)
    {
        for (auto* listener : listeners)
            if (listener->channel == channel)
                boost::asio::post(listener->executor, [listener, fields] { listener->handler(fields); });
    }

    std::vector<std::pair<std::string, Fields>> sent;
    std::vector<Listener*> listeners;
};

class ProcessRelayTest : public testing::Test {
protected:
    void deliver(RelayBus::Fields fields)
    {
        bus->deliver(channel, std::move(fields));
        test::runReady(context);
    }

    std::vector<RelayBus::Fields> sentFields() const
    {
        std::vector<RelayBus::Fields> result;
        for (const auto& [sentChannel, fields] : bus->sent) {
            EXPECT_EQ(sentChannel, channel);
            result.push_back(fields);
        }
        return result;
    }

    void handle(Command command)
    {
        relay->setHandler(command,
            [this, command](const std::optional<std::string>& payload) { handled.emplace_back(command, payload); });
    }

    NotificationObserver observe(const std::string& name)
    {
        return center->addObserver(
            name, std::nullopt, [this](const Notification& notification) { observed.push_back(notification); });
    }

    const std::string channel = "co.brenlow.quorvel.relay./opt/Quorvel";
    boost::asio::io_context context;
    std::shared_ptr<LoopbackRelayBus> bus = std::make_shared<LoopbackRelayBus>();
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ProcessRelay> relay
        = ProcessRelay::make(channel, { bus, center, clock, context.get_executor(), 4242 });
    std::vector<std::pair<Command, std::optional<std::string>>> handled;
    std::vector<Notification> observed;
};

TEST_F(ProcessRelayTest, CommandsKeepTheirRawValuesInOrder)
{
    std::vector<std::string_view> raw;
    for (const auto command : ProcessRelay::allCommands()) {
        raw.push_back(ProcessRelay::rawValue(command));
        EXPECT_EQ(ProcessRelay::command(ProcessRelay::rawValue(command)), command);
    }
    EXPECT_THAT(raw,
        ElementsAre("settingsChanged", "frameSaved", "connectionsChanged", "assignmentsChanged", "modelFailuresChanged",
            "helperStateChanged", "rulesChanged", "runRule", "showNudgeWindow", "showContextMonitor",
            "requestPermissions", "suspendHotKey", "resumeHotKey", "accountChanged", "sessionLoaded", "returnToContext",
            "returnToContextAgain", "quitMain", "showContext", "displaySettingsChanged"));
    EXPECT_FALSE(ProcessRelay::command("FrameSaved"));
    EXPECT_FALSE(ProcessRelay::command("frameSaved "));
}

TEST_F(ProcessRelayTest, PostSendsTheCommandWithSenderAndOptionalPayload)
{
    relay->post(Command::frameSaved);
    relay->post(Command::showContext, "42");
    EXPECT_THAT(sentFields(),
        ElementsAre(ElementsAre(Pair("command", "frameSaved"), Pair("sender", "4242")),
            ElementsAre(Pair("command", "showContext"), Pair("payload", "42"), Pair("sender", "4242"))));
}

TEST_F(ProcessRelayTest, PostSoonSendsAfterTheDelay)
{
    relay->postSoon(Command::rulesChanged);
    test::runReady(context);
    clock->advance(0.19);
    test::runReady(context);
    EXPECT_TRUE(bus->sent.empty());
    clock->advance(0.01);
    test::runReady(context);
    EXPECT_THAT(sentFields(), ElementsAre(ElementsAre(Pair("command", "rulesChanged"), Pair("sender", "4242"))));
}

TEST_F(ProcessRelayTest, CoalescedPostsWithinOneWaitShareOneSendAndALaterOneSendsAgain)
{
    for (int i = 0; i < 5; ++i) {
        relay->postSoonCoalesced(Command::rulesChanged);
        clock->advance(0.03);
        test::runReady(context);
    }
    relay->postSoon(Command::runRule, "A1"); // never shared
    relay->postSoon(Command::runRule, "A1");
    test::runReady(context);
    clock->advance(0.2);
    test::runReady(context);
    EXPECT_THAT(sentFields(),
        ElementsAre(ElementsAre(Pair("command", "rulesChanged"), Pair("sender", "4242")),
            ElementsAre(Pair("command", "runRule"), Pair("payload", "A1"), Pair("sender", "4242")),
            ElementsAre(Pair("command", "runRule"), Pair("payload", "A1"), Pair("sender", "4242"))));

    bus->sent.clear();
    relay->postSoonCoalesced(Command::rulesChanged);
    clock->advance(0.2);
    test::runReady(context);
    EXPECT_EQ(bus->sent.size(), 1u);
}

// A command reaches its handler with its payload as sent, of whatever form: the handler reads it.
TEST_F(ProcessRelayTest, ReceivedCommandsReachTheirHandlersWithThePayloadAsSent)
{
    for (const auto command : { Command::showContext, Command::runRule, Command::frameSaved, Command::quitMain })
        handle(command);
    using Handled = std::optional<std::pair<Command, std::optional<std::string>>>;
    struct Case {
        RelayBus::Fields fields;
        Handled handled;
    };
    const auto as = [](Command command, std::optional<std::string> payload) { return Handled({ command, payload }); };
    const std::vector<Case> cases {
        { { { "command", "showContext" }, { "payload", "42" }, { "sender", "1" } }, as(Command::showContext, "42") },
        { { { "command", "showContext" }, { "payload", "a42" }, { "sender", "1" } }, as(Command::showContext, "a42") },
        { { { "command", "showContext" }, { "sender", "1" } }, as(Command::showContext, std::nullopt) },
        { { { "command", "runRule" }, { "payload", "" }, { "sender", "1" } }, as(Command::runRule, "") },
        { { { "command", "frameSaved" } }, as(Command::frameSaved, std::nullopt) },
        { { { "command", "frameSaved" }, { "payload", "x" }, { "sender", "1" } }, as(Command::frameSaved, "x") },
        // Own message, unknown command, command without a handler, a notification beside the
        // command (a forwarded notification only), neither.
        { { { "command", "quitMain" }, { "sender", "4242" } }, std::nullopt },
        { { { "command", "quitmain" }, { "sender", "1" } }, std::nullopt },
        { { { "command", "showNudgeWindow" }, { "sender", "1" } }, std::nullopt },
        { { { "command", "quitMain" }, { "notification", "ContextStoreDidChange" }, { "sender", "1" } }, std::nullopt },
        { { { "sender", "1" } }, std::nullopt },
    };
    for (const auto& [fields, expected] : cases) {
        handled.clear();
        deliver(fields);
        if (expected)
            EXPECT_THAT(handled, ElementsAre(*expected)) << testing::PrintToString(fields);
        else
            EXPECT_TRUE(handled.empty()) << testing::PrintToString(fields);
    }
}

TEST_F(ProcessRelayTest, AMessageWithANotificationAndACommandIsAForwardedNotification)
{
    relay->forward({ "ContextStoreDidChange" });
    handle(Command::quitMain);
    auto storeObserver = observe("ContextStoreDidChange");
    deliver({ { "command", "quitMain" }, { "notification", "ContextStoreDidChange" }, { "sender", "1" } });
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].object, ProcessRelay::remoteObject);
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(bus->sent.empty());
}

TEST_F(ProcessRelayTest, ForwardedNotificationsGoOutAndComeBackAsRemoteWithoutEcho)
{
    relay->forward({ "ContextStoreDidChange", "SiteIconFetcherDidSaveIcon" });
    auto storeObserver = observe("ContextStoreDidChange");
    auto otherObserver = observe("ModelUsageStoreDidRecord");

    center->post("ContextStoreDidChange", "a store");
    test::runReady(context);
    EXPECT_THAT(
        sentFields(), ElementsAre(ElementsAre(Pair("notification", "ContextStoreDidChange"), Pair("sender", "4242"))));

    bus->sent.clear();
    observed.clear();
    deliver({ { "notification", "ContextStoreDidChange" }, { "sender", "1" } });
    deliver({ { "notification", "ModelUsageStoreDidRecord" }, { "sender", "1" } }); // not on this forward list
    deliver({ { "notification", "ContextStoreDidChange" }, { "sender", "4242" } }); // its own
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].name, "ContextStoreDidChange");
    EXPECT_EQ(observed[0].object, ProcessRelay::remoteObject);
    EXPECT_TRUE(bus->sent.empty()); // not sent back
}

TEST_F(ProcessRelayTest, SettingsSyncAnnouncesOnceAfterTheLastChangeOfABurst)
{
    relay->startSettingsSync();
    for (int i = 0; i < 5; ++i) {
        center->post(UserDefaults::didChangeNotification, "co.brenlow.quorvel");
        test::runReady(context);
        clock->advance(0.02);
        test::runReady(context);
    }
    EXPECT_TRUE(bus->sent.empty());
    clock->advance(0.17); // 0.19 s after the last change
    test::runReady(context);
    EXPECT_TRUE(bus->sent.empty());
    clock->advance(0.02);
    test::runReady(context);
    EXPECT_THAT(sentFields(), ElementsAre(ElementsAre(Pair("command", "settingsChanged"), Pair("sender", "4242"))));

    center->post(UserDefaults::didChangeNotification, "co.brenlow.quorvel.helper");
    test::runReady(context);
    clock->advance(0.3);
    test::runReady(context);
    EXPECT_EQ(bus->sent.size(), 2u);
}

// Another program's settings write refreshes this process's readers but is not announced back to
// the programs (it would echo to the one that wrote it); this process's own write is announced.
TEST_F(ProcessRelayTest, SettingsSyncAnnouncesOnlyThisProcesssOwnWrites)
{
    const test::TemporaryDirectory root;
    const auto folder = SettingsFolder::open(root / "settings", center);
    UserDefaults app(folder, "co.brenlow.quorvel");
    app.addSuite("co.brenlow.quorvel.helper");
    relay->startSettingsSync();
    std::atomic<int> refreshes { 0 }; // observed after the relay, so its delivery is queued first
    const auto reader = center->addObserver(
        UserDefaults::didChangeNotification, std::nullopt, [&](const Notification&) { ++refreshes; });

    test::SettingsProbeProcess helper(root / "settings", "co.brenlow.quorvel.helper", "fromHelper.", 1);
    ASSERT_TRUE(helper.succeeded());
    ASSERT_TRUE(test::waitUntil([&] { return refreshes.load() > 0; }));
    EXPECT_EQ(app.object("fromHelper.0"), SettingsValue(0));
    test::runReady(context);
    clock->advance(1);
    test::runReady(context);
    EXPECT_TRUE(bus->sent.empty());

    app.set("fromApp", 1);
    test::runReady(context);
    clock->advance(ProcessRelay::delay);
    test::runReady(context);
    EXPECT_THAT(sentFields(), ElementsAre(ElementsAre(Pair("command", "settingsChanged"), Pair("sender", "4242"))));
}

TEST(ProcessRelayID, ContextIDsAreDecimalSigned64Bit)
{
    EXPECT_EQ(ProcessRelay::contextID("0"), 0);
    EXPECT_EQ(ProcessRelay::contextID("-17"), -17);
    EXPECT_EQ(ProcessRelay::contextID("+42"), 42);
    EXPECT_EQ(ProcessRelay::contextID("9223372036854775807"), INT64_MAX);
    for (const char* bad : { "", "-", "+", "+-1", "-+1", "1e3", "0x10", " 1", "1 ", "1.0", "١", "9223372036854775808" })
        EXPECT_FALSE(ProcessRelay::contextID(bad)) << bad;
}

} // namespace
} // namespace quorvel
