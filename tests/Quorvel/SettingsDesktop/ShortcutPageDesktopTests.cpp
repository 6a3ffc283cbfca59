// The shortcuts page on the program's X display with a window manager, driven by xdotool, with
// the context monitor's hot key grabbed on that display as the helper holds it, following the
// relay's suspendHotKey and resumeHotKey over the session bus.
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Platform/X11/X11HotKey.hpp"
#include "Quorvel/Settings/ShortcutKeyFilter.hpp"
#include "Quorvel/Settings/ShortcutSettingsPage.hpp"
#include "Quorvel/Settings/ShortcutSettingsWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorHotKey.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using Action = ShortcutAction;

class ShortcutPageDesktopTest : public testing::Test {
protected:
    ShortcutPageDesktopTest()
    {
        const std::string channel = "co.brenlow.quorvel.test" + std::to_string(::getpid()) + ".relay./opt/Shortcuts";
        const auto open = [] { return DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor()); };
        relay = ProcessRelay::make(channel,
            { std::make_shared<DBusRelayBus>(open(), [](const RelayPeer&) { return true; }), settings.center,
                std::make_shared<VirtualClock>(), MainExecutor::get(), ::getpid() });

        // The helper's side: its hot key on the display, let go and taken again as the relay says.
        hotKey = std::make_unique<ContextMonitorHotKey>(ContextMonitorHotKey::Sources {
            std::make_shared<X11HotKey>(desktop().display(), MainExecutor::get(), [this] { hotKey->pressed(); }),
            settings.app, [] { return true; }, [this] { ++helperPresses; }, [] {} });
        hotKey->registerHotKey();
        helperBus = std::make_shared<DBusRelayBus>(open(), [](const RelayPeer&) { return true; });
        listener = helperBus->listen(channel, MainExecutor::get(), [this](RelayBus::Fields fields) {
            const auto command = fields.find("command");
            if (command == fields.end())
                return;
            if (command->second == "suspendHotKey")
                hotKey->suspend();
            else if (command->second == "resumeHotKey")
                hotKey->registerHotKey();
        });
        test::blockOn(Runtime::shared().executor(), helperBus->flush());

        page = std::make_unique<ShortcutSettingsWidget>(std::make_unique<ShortcutSettingsPage>(ShortcutSettingsPage::Sources {
            { settings.app, &store, relay, ShortcutKeyFilter::forDisplay() }, settings.center, [](UsageEvent::Control) {},
            [] { return AppLanguage::Resolved::english; } }));
        page->resize(600, 900);
        page->move(60, 60);
        page->show();
        EXPECT_TRUE(waitFor([&] { return page->windowHandle() && page->windowHandle()->isExposed(); }));
        desktop().activate(static_cast<std::uint32_t>(page->winId()));
        EXPECT_TRUE(waitFor([&] { return page->isActiveWindow(); }));
    }

    ~ShortcutPageDesktopTest() override { listener.reset(); }

    static test::XvfbDesktop& desktop() { return test::DesktopApplication::desktop(); }

    static bool waitFor(const std::function<bool()>& done)
    {
        return test::waitUntil([&] {
            QCoreApplication::processEvents();
            test::runMainExecutor();
            return done();
        });
    }

    void clickRecorder(Action action)
    {
        QPushButton* button = page->recorderButton(action);
        const QPoint global = button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2));
        desktop().xdotool({ "mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y()), "click", "1" });
        ASSERT_TRUE(waitFor([&] { return page->model().recording().action() == action; }));
    }

    test::SettingsFixture settings;
    ShortcutStore store { { settings.app, settings.center } };
    std::shared_ptr<ProcessRelay> relay;
    std::unique_ptr<ContextMonitorHotKey> hotKey;
    int helperPresses = 0;
    std::shared_ptr<DBusRelayBus> helperBus;
    std::unique_ptr<RelayListener> listener;
    std::unique_ptr<ShortcutSettingsWidget> page;
};

TEST_F(ShortcutPageDesktopTest, TheMonitorsCombinationReachesTheRecorderAndTheNewOneTheHelper)
{
    desktop().xdotool({ "key", "ctrl+alt+super+f" });
    ASSERT_TRUE(waitFor([&] { return helperPresses == 1; }));

    // While recording, the old combination comes to the app; taken again, it is stored as such.
    clickRecorder(Action::contextMonitor);
    ASSERT_TRUE(waitFor([&] { return hotKey->isSuspended(); }));
    desktop().xdotool({ "key", "ctrl+alt+super+f" });
    ASSERT_TRUE(waitFor([&] { return !page->model().recording().action(); }));
    EXPECT_EQ(ContextSettings::storedShortcutText(Action::contextMonitor, *settings.app), "3,11");
    ASSERT_TRUE(waitFor([&] { return !hotKey->isSuspended(); }));
    EXPECT_EQ(helperPresses, 1);

    // A new combination, with Shift on a digit: the key is the digit, and the helper takes it at once.
    clickRecorder(Action::contextMonitor);
    desktop().xdotool({ "key", "ctrl+shift+super+1" });
    ASSERT_TRUE(waitFor([&] { return !page->model().recording().action(); }));
    EXPECT_EQ(ContextSettings::storedShortcutText(Action::contextMonitor, *settings.app), "18,13");
    EXPECT_EQ(page->recorderButton(Action::contextMonitor)->text(), "Meta+Ctrl+Shift+1");
    ASSERT_TRUE(waitFor([&] { return !hotKey->isSuspended() && hotKey->registered() == GlobalShortcut { 18, { 13 } }; }));
    desktop().xdotool({ "key", "ctrl+shift+super+1" });
    ASSERT_TRUE(waitFor([&] { return helperPresses == 2; }));
}

TEST_F(ShortcutPageDesktopTest, SwitchingToAnotherAppEndsTheRecordingAndWritesNothing)
{
    test::Subprocess terminal({ { "/usr/bin/xterm", "-geometry", "40x10+700+100" }, { { "DISPLAY", desktop().display() } } });
    const std::string window = desktop().xdotool({ "search", "--sync", "--pid", std::to_string(terminal.pid()) });
    desktop().activate(static_cast<std::uint32_t>(page->winId()));
    ASSERT_TRUE(waitFor([&] { return page->isActiveWindow(); }));
    clickRecorder(Action::today);
    ASSERT_TRUE(waitFor([&] { return hotKey->isSuspended(); }));

    desktop().activate(static_cast<std::uint32_t>(std::stoul(window.substr(0, window.find('\n')))));
    ASSERT_TRUE(waitFor([&] { return !page->model().recording().action(); }));
    EXPECT_EQ(ContextSettings::storedShortcutText(Action::today, *settings.app), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !hotKey->isSuspended(); }));
}

} // namespace
} // namespace quorvel
