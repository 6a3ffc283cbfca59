// The permissions' granted rule over real settings files, the guide's checks on a virtual clock,
// the session's accessibility switch on the test's own session bus (the AT-SPI bus launcher
// answers there) and the guide's panel on the offscreen platform.

#include "Quorvel/Permissions/PermissionGuide.hpp"
#include "AppSupport/AppChannel.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"
#include "Quorvel/Permissions/PermissionGuidePanel.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using State = AccessibilitySwitch::State;

class HeldSwitch final : public AccessibilitySwitch {
public:
    State state() override { return current; }
    bool setEnabled(bool enabled) override
    {
        if (current == State::unavailable)
            return false;
        current = enabled ? State::on : State::off;
        return true;
    }

    State current = State::off;
};

// The app's settings with the helper's domain on their search list, and the helper's own view of
// that domain through a folder object of its own, as another process sees the files.
class PermissionSettings {
public:
    bool flag(std::string_view key) const { return app->boolean(key); }
    void helperReports(std::string_view key, bool granted) { helper->set(key, granted); }

    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> app = [this] {
        auto defaults = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path(), center), "co.brenlow.quorvel");
        defaults->addSuite("co.brenlow.quorvel.helper");
        return defaults;
    }();
    std::shared_ptr<UserDefaults> helper = std::make_shared<UserDefaults>(
        SettingsFolder::open(folder.path(), NotificationCenter::make()), "co.brenlow.quorvel.helper");
};

TEST(SystemPermissionTest, GrantedByTheHelpersFlagOrForScreenRecordingTheAppsOwnCheck)
{
    struct Case {
        std::optional<bool> screenFlag;
        std::optional<bool> accessibilityFlag;
        bool appCheck;
        bool screen;
        bool accessibility;
    };
    const Case cases[] {
        { std::nullopt, std::nullopt, false, false, false },
        { std::nullopt, std::nullopt, true, true, false },
        { true, false, false, true, false },
        { false, true, false, false, true },
        { false, true, true, true, true },
    };
    for (const auto& entry : cases) {
        PermissionSettings settings;
        if (entry.screenFlag)
            settings.helperReports(SystemPermissions::helperScreenRecordingKey, *entry.screenFlag);
        if (entry.accessibilityFlag)
            settings.helperReports(SystemPermissions::helperAccessibilityKey, *entry.accessibilityFlag);
        int appChecks = 0;
        const SystemPermissions::Sources sources { settings.app, [&] {
                                                      ++appChecks;
                                                      return entry.appCheck;
                                                  } };
        EXPECT_EQ(SystemPermissions::isGranted(SystemPermission::screenRecording, sources), entry.screen);
        EXPECT_EQ(SystemPermissions::isGranted(SystemPermission::accessibility, sources), entry.accessibility);
        // The app's own check only when the helper's flag is not set.
        EXPECT_EQ(appChecks, entry.screenFlag == true ? 0 : 1);
    }
    EXPECT_EQ(SystemPermissions::note(SystemPermission::accessibility, AppLanguage::Resolved::english, "Quorvel"), std::nullopt);
    EXPECT_NE(SystemPermissions::note(SystemPermission::screenRecording, AppLanguage::Resolved::korean, "Quorvel")
                  ->find("Quorvel"),
        std::string::npos);
}

class PermissionGuideTest : public testing::Test {
protected:
    ~PermissionGuideTest() override { settle(); }

    PermissionGuide::Environment environment(std::shared_ptr<AccessibilitySwitch> accessibility)
    {
        return {
            [this](SystemPermission permission) {
                return SystemPermissions::isGranted(permission, { settings.app, [this] { return screen.granted; } });
            },
            [this] { return screen; },
            std::move(accessibility),
            [this] { return helperRunning; },
            [this] { ++helperLaunches; },
            [this] { return autostart; },
            [this] { calls.push_back("activate"); },
            [this] { calls.push_back("settings"); },
            [this] { return language; },
            clock,
            context.get_executor(),
        };
    }

    // Runs what is ready on the main loop.
    void settle()
    {
        context.restart();
        context.poll();
    }

    // Lets the check loop reach its sleep, moves the clock on by one check and lets it run.
    void oneCheck() { advance(PermissionGuide::checkInterval); }

    void advance(double seconds)
    {
        settle();
        clock->advance(seconds);
        settle();
    }

    boost::asio::io_context& context = MainExecutor::defaultContext();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    PermissionSettings settings;
    ScreenRecordingAccess screen { false, "The session is a Wayland session (wayland); recording needs X11" };
    bool helperRunning = false;
    int helperLaunches = 0;
    AutostartEntry::Status autostart = AutostartEntry::Status::notRegistered;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::vector<std::string> calls;
    std::shared_ptr<HeldSwitch> heldSwitch = std::make_shared<HeldSwitch>();
};

TEST_F(PermissionGuideTest, AGrantClosesTheGuideAtTheNextCheckAndAccessibilityBringsTheAppBack)
{
    struct Case {
        SystemPermission permission;
        bool reopensSettings;
        std::vector<std::string> calls;
    };
    const Case cases[] {
        { SystemPermission::accessibility, true, { "activate", "settings" } },
        { SystemPermission::accessibility, false, { "activate" } },
        { SystemPermission::screenRecording, true, {} },
    };
    for (const auto& entry : cases) {
        PermissionSettings fresh;
        std::swap(settings.app, fresh.app);
        std::swap(settings.helper, fresh.helper);
        calls.clear();
        PermissionGuide guide(environment(heldSwitch));
        guide.open(entry.permission, entry.reopensSettings);
        oneCheck();
        EXPECT_TRUE(guide.isOpen());
        settings.helperReports(entry.permission == SystemPermission::accessibility
                ? SystemPermissions::helperAccessibilityKey
                : SystemPermissions::helperScreenRecordingKey,
            true);
        EXPECT_TRUE(guide.isOpen()) << "closed before its check";
        oneCheck();
        EXPECT_FALSE(guide.isOpen());
        EXPECT_EQ(calls, entry.calls);
        settle();
        EXPECT_EQ(clock->pendingTimerCount(), 0U);
        std::swap(settings.app, fresh.app);
        std::swap(settings.helper, fresh.helper);
    }
}

TEST_F(PermissionGuideTest, ASecondOpenSwitchesThePermissionOfTheRunningGuide)
{
    PermissionGuide guide(environment(heldSwitch));
    int changes = 0;
    guide.onChange().add([&] { ++changes; });
    guide.open(SystemPermission::screenRecording, false);
    advance(0.3);
    guide.open(SystemPermission::accessibility, true);
    EXPECT_EQ(guide.permission(), SystemPermission::accessibility);
    EXPECT_TRUE(guide.reopensSettings());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clock->pendingTimerCount(), 1U) << "one check loop";
    // The loop keeps its rhythm: the check falls half a second after the first opening.
    settings.helperReports(SystemPermissions::helperAccessibilityKey, true);
    advance(0.2);
    EXPECT_FALSE(guide.isOpen());
    EXPECT_EQ(calls, (std::vector<std::string> { "activate", "settings" }));
}

TEST_F(PermissionGuideTest, TheContentFollowsTheSessionTheSwitchAndTheHelper)
{
    PermissionGuide guide(environment(heldSwitch));
    guide.open(SystemPermission::screenRecording, false);
    auto content = guide.content();
    EXPECT_EQ(content.title, "Screen Recording");
    ASSERT_EQ(content.lines.size(), 2U);
    EXPECT_NE(content.lines[0].find("Wayland session"), std::string::npos) << content.lines[0];
    EXPECT_EQ(content.accessibilitySwitch, std::nullopt);
    EXPECT_EQ(content.helper, localizedString("permissionGuideHelperStopped", language));
    ASSERT_TRUE(content.launchHelper);
    EXPECT_EQ(content.autostart, localizedString("permissionGuideAutostartOff", language));

    int changes = 0;
    guide.onChange().add([&] { ++changes; });
    guide.launchHelper();
    EXPECT_EQ(helperLaunches, 1);
    EXPECT_EQ(changes, 0) << "nothing changed yet";
    helperRunning = true;
    autostart = AutostartEntry::Status::enabled;
    oneCheck();
    EXPECT_EQ(changes, 1);
    content = guide.content();
    EXPECT_EQ(content.helper, localizedString("permissionGuideHelperRunning", language));
    EXPECT_EQ(content.launchHelper, std::nullopt);
    EXPECT_EQ(content.autostart, localizedString("permissionGuideAutostartOn", language));
    oneCheck();
    EXPECT_EQ(changes, 1) << "an unchanged status tells nobody";

    guide.open(SystemPermission::accessibility, false);
    content = guide.content();
    EXPECT_EQ(content.accessibilitySwitch, localizedString("permissionGuideAccessibilitySwitch", language));
    EXPECT_EQ(content.lines, (std::vector<std::string> { localizedString("permissionGuideAccessibilityBrowsers", language) }));
    guide.setAccessibilityEnabled(true);
    EXPECT_EQ(guide.status().accessibility, State::on);

    heldSwitch->current = State::unavailable;
    oneCheck();
    content = guide.content();
    EXPECT_EQ(content.accessibilitySwitch, std::nullopt);
    EXPECT_EQ(content.lines,
        (std::vector<std::string> { localizedString("permissionGuideAccessibilityUnavailable", language) }));
    guide.close();
    settle();
    EXPECT_EQ(clock->pendingTimerCount(), 0U);
}

// The real switch: it sets IsEnabled on the accessibility bus and reads it back; the helper,
// which asks the same bus, then reports accessibility and the guide closes at its next check. The
// session is the test's own: the switch it leaves on would otherwise turn accessibility on in the
// programs of every test that shares the run's session bus.
TEST_F(PermissionGuideTest, TheAccessibilitySwitchSetsTheSessionsAccessibilityBus)
{
    const test::PrivateBus bus;
    const test::ScopedEnvironment ownSession({ { "DBUS_SESSION_BUS_ADDRESS", bus.address() } });
    const std::shared_ptr<AccessibilitySwitch> session = makeAtspiAccessibilitySwitch();
    ASSERT_NE(session->state(), State::unavailable) << "no accessibility bus on the test's session bus";
    ASSERT_TRUE(session->setEnabled(false));
    EXPECT_EQ(makeAtspiAccessibilitySwitch()->state(), State::off);

    PermissionGuide guide(environment(session));
    guide.open(SystemPermission::accessibility, false);
    EXPECT_EQ(guide.status().accessibility, State::off);
    guide.setAccessibilityEnabled(true);
    EXPECT_EQ(makeAtspiAccessibilitySwitch()->state(), State::on) << "read back over the bus";
    EXPECT_EQ(guide.status().accessibility, State::on);
    // What the helper does on its own check of the bus.
    settings.helperReports(SystemPermissions::helperAccessibilityKey, makeAtspiAccessibilitySwitch()->state() == State::on);
    oneCheck();
    EXPECT_FALSE(guide.isOpen());
    EXPECT_EQ(calls, (std::vector<std::string> { "activate" }));
}

TEST_F(PermissionGuideTest, AWaylandSessionIsNeverGrantedScreenRecordingAndSaysWhy)
{
    const test::ScopedEnvironment wayland({ { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", "wayland-0" } });
    const auto access = appScreenRecordingAccess();
    EXPECT_FALSE(access.granted);
    EXPECT_NE(access.reason.find("Wayland"), std::string::npos) << access.reason;
    screen = access;
    PermissionGuide guide(environment(heldSwitch));
    guide.open(SystemPermission::screenRecording, false);
    for (int check = 0; check < 4; ++check)
        oneCheck();
    EXPECT_TRUE(guide.isOpen());
    // In the user's words, not the check's.
    EXPECT_EQ(access.obstacle, ScreenRecordingAccess::Obstacle::waylandSession);
    EXPECT_EQ(guide.content().lines[0],
        SystemPermissions::screenBlocked(access, AppLanguage::Resolved::english, AppChannel::bundleName()));
    EXPECT_EQ(guide.content().lines[0].find("XDG_SESSION_TYPE"), std::string::npos);
}

// Keeps a picture of each drawing for a look by eye: PERMISSION_PICTURES names a folder.
void keep(QWidget& widget, const std::string& name)
{
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    if (const char* folder = std::getenv("PERMISSION_PICTURES"))
        widget.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

TEST_F(PermissionGuideTest, ThePanelShowsWhileOpenAndForwardsItsControls)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        for (const auto shown : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            language = shown;
            PermissionGuide guide(environment(heldSwitch));
            PermissionGuidePanel panel(guide);
            EXPECT_FALSE(panel.isVisible());
            const std::string suffix = std::string(appearance == Appearance::light ? "light" : "dark") + "-"
                + (shown == AppLanguage::Resolved::english ? "en" : "ko");
            guide.open(SystemPermission::screenRecording, false);
            EXPECT_TRUE(panel.isVisible());
            EXPECT_FALSE(panel.findChild<QCheckBox*>("accessibilitySwitch")->isVisible());
            keep(panel, "guide-screen-" + suffix);

            heldSwitch->current = State::off;
            guide.open(SystemPermission::accessibility, false);
            auto* toggle = panel.findChild<QCheckBox*>("accessibilitySwitch");
            ASSERT_TRUE(toggle->isVisible());
            EXPECT_FALSE(toggle->isChecked());
            keep(panel, "guide-accessibility-" + suffix);
            toggle->click();
            EXPECT_EQ(heldSwitch->current, State::on);
            EXPECT_TRUE(toggle->isChecked());
            panel.findChild<QPushButton*>("launchHelper")->click();
            EXPECT_EQ(helperLaunches, 1);
            helperLaunches = 0;
            panel.findChild<QPushButton*>("closeGuide")->click();
            EXPECT_FALSE(guide.isOpen());
            EXPECT_FALSE(panel.isVisible());
        }
    }
    QtTheme::apply(Appearance::light);
}

TEST_F(PermissionGuideTest, ThePanelOpensBesideTheWindowItWasOpenedFrom)
{
    QWidget owner; // on the offscreen platform's screen of 800 × 600
    owner.setGeometry(20, 40, 300, 200);
    owner.show();
    owner.activateWindow();
    for (int round = 0; round < 100 && QGuiApplication::focusWindow() != owner.windowHandle(); ++round)
        QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), owner.windowHandle());
    PermissionGuide guide(environment(heldSwitch));
    PermissionGuidePanel panel(guide);
    guide.open(SystemPermission::screenRecording, false);
    ASSERT_TRUE(panel.isVisible());
    // Right of its frame, level with the top of its content: the panel has no title bar.
    const QRect frame = owner.frameGeometry();
    EXPECT_EQ(panel.frameGeometry().topLeft(), QPoint(frame.x() + frame.width() + 8, owner.geometry().y()));
    EXPECT_EQ(panel.frameGeometry(), panel.geometry()) << "the panel has a frame";
    // It follows the window as that moves.
    owner.move(60, 90);
    QApplication::processEvents();
    EXPECT_EQ(panel.frameGeometry().topLeft(), QPoint(owner.frameGeometry().right() + 1 + 8, owner.geometry().y()));
    guide.close();
}

} // namespace
} // namespace quorvel
