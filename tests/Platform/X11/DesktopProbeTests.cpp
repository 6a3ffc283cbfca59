#include "Platform/X11/X11DesktopProbe.hpp"
#include "tests/support/DBusMock.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace quorvel {
namespace {

// Desktop entries of the test's own: one app pinned to the xterm class "AlphaTerm", one hidden
// app for "HiddenTerm".
class DesktopEntries {
public:
    DesktopEntries()
    {
        std::filesystem::create_directories(applications());
        write("org.example.Alpha.desktop", "Alpha Terminal", "AlphaTerm", false);
        write("org.example.Hidden.desktop", "Hidden Terminal", "HiddenTerm", true);
    }

    std::filesystem::path applications() const { return folder / "applications"; }

private:
    void write(const std::string& file, const std::string& name, const std::string& wmClass, bool noDisplay)
    {
        std::ofstream(applications() / file) << "[Desktop Entry]\nType=Application\nName=" << name
                                             << "\nExec=/usr/bin/xterm\nStartupWMClass=" << wmClass
                                             << (noDisplay ? "\nNoDisplay=true\n" : "\n");
    }

    test::TemporaryDirectory folder;
};

class DesktopProbeTest : public testing::Test {
protected:
    DesktopEntries entries;
    test::XvfbDesktop desktop { { 3840, 1080 } };
    X11DesktopProbe probe { { desktop.display(), "unix:path=/nonexistent", "unix:path=/nonexistent", std::nullopt,
        std::make_shared<DesktopApps>(std::vector { entries.applications() }) } };
};

TEST_F(DesktopProbeTest, TheFrontWindowFollowsActivation)
{
    const auto alpha = desktop.openXterm("AlphaTerm", "Alpha one", 100, 100);
    const auto beta = desktop.openXterm("BetaTerm", "Beta two", 700, 200);
    const auto hidden = desktop.openXterm("HiddenTerm", "Hidden three", 1300, 300);

    desktop.activate(alpha.id);
    auto front = probe.frontWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->id, alpha.id);
    EXPECT_EQ(front->pid, alpha.process->pid());
    EXPECT_EQ(front->title, "Alpha one");
    EXPECT_EQ(front->appID, "org.example.Alpha");
    EXPECT_TRUE(front->isShown);
    EXPECT_TRUE(front->isNormalLayer);
    EXPECT_TRUE(front->isInDock);
    // The window manager's frame lies around the client area.
    EXPECT_LT(front->outerFrame.y, front->frame.y);
    EXPECT_LE(front->outerFrame.x, front->frame.x);
    EXPECT_GE(front->outerFrame.x + front->outerFrame.width, front->frame.x + front->frame.width);
    EXPECT_NEAR(front->outerFrame.x, 100, 1);
    EXPECT_NEAR(front->outerFrame.y, 100, 1);
    EXPECT_GT(front->frame.width, 200);

    desktop.activate(beta.id);
    front = probe.frontWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, beta.process->pid());
    EXPECT_EQ(front->title, "Beta two");
    EXPECT_EQ(front->appID, "betaterm"); // no desktop entry: the WM_CLASS class

    desktop.activate(hidden.id);
    front = probe.frontWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->appID, "org.example.Hidden");
    EXPECT_FALSE(front->isInDock);

    // Stacking order, bottom first: the window activated last is on top.
    const auto windows = probe.windows();
    ASSERT_EQ(windows.size(), 3U);
    EXPECT_EQ(windows.back().id, hidden.id);
    EXPECT_EQ(windows.front().id, alpha.id);
}

TEST_F(DesktopProbeTest, IdleTimeStartsAgainAtInput)
{
    desktop.xdotool({ "mousemove", "10", "10" });
    ASSERT_TRUE(test::waitUntil([&] { return probe.secondsSinceLastInput().value_or(0) >= 2; }));
    desktop.xdotool({ "mousemove", "300", "300" });
    EXPECT_LT(probe.secondsSinceLastInput().value_or(99), 2);
    ASSERT_TRUE(test::waitUntil([&] { return probe.secondsSinceLastInput().value_or(0) >= 2; }));
    desktop.xdotool({ "key", "shift" });
    EXPECT_LT(probe.secondsSinceLastInput().value_or(99), 2);
}

TEST_F(DesktopProbeTest, ThePointerPicksTheMonitor)
{
    desktop.setMonitors({ { "LEFT", 0, 0, 1920, 1080 }, { "RIGHT", 1920, 0, 1920, 1080 } });
    const auto monitors = probe.monitors();
    ASSERT_EQ(monitors.size(), 2U);
    EXPECT_EQ(monitors[0].name, "LEFT"); // the primary first
    EXPECT_EQ(monitors[1].frame, (Rect { 1920, 0, 1920, 1080 }));

    desktop.xdotool({ "mousemove", "2500", "500" });
    EXPECT_EQ(probe.monitorUnderPointer()->name, "RIGHT");
    desktop.xdotool({ "mousemove", "100", "900" });
    EXPECT_EQ(probe.monitorUnderPointer()->name, "LEFT");
}

TEST_F(DesktopProbeTest, RecordingNeedsAnX11DisplayOutsideWayland)
{
    EXPECT_EQ(probe.screenRecordingAccess(), (ScreenRecordingAccess { true, {} }));

    X11DesktopProbe nowhere({ ":9999" });
    const auto refused = nowhere.screenRecordingAccess();
    EXPECT_FALSE(refused.granted);
    EXPECT_THAT(refused.reason, testing::HasSubstr(":9999"));
    EXPECT_EQ(refused.obstacle, ScreenRecordingAccess::Obstacle::display);
    EXPECT_FALSE(nowhere.frontWindow());
    EXPECT_TRUE(nowhere.windows().empty());

    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    const auto wayland = probe.screenRecordingAccess();
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(wayland.granted);
    EXPECT_THAT(wayland.reason, testing::HasSubstr("Wayland"));
    EXPECT_EQ(wayland.obstacle, ScreenRecordingAccess::Obstacle::waylandSession);
}

TEST_F(DesktopProbeTest, WithoutLogindOrAScreenSaverNothingIsLockedOrActive)
{
    EXPECT_FALSE(probe.isScreenLocked());
    EXPECT_FALSE(probe.isScreenSaverActive());
    EXPECT_FALSE(probe.isDisplayAsleep()); // Xvfb has no DPMS
}

// logind and a screen saver stood in for by python-dbusmock.
TEST(DesktopProbeSessionTest, LockAndScreenSaverComeFromTheirServices)
{
    test::PrivateBus bus;
    test::DBusMock logind(bus.address(), { "--template", "logind" }, "org.freedesktop.login1");
    test::DBusMock screenSaver(bus.address(),
        { "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver" },
        "org.freedesktop.ScreenSaver");
    logind.send({ "--dest=org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.DBus.Mock.AddSession",
        "string:c1", "string:seat0", "uint32:" + std::to_string(::geteuid()), "string:tester", "boolean:true" });
    screenSaver.addMethod("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        "GetActive", "", "b", "ret = self.active if hasattr(self, 'active') else False");
    screenSaver.addMethod("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        "SetActive", "b", "", "self.active = args[0]");

    X11DesktopProbe probe({ ":9999", bus.address(), bus.address(), "c1", std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}) });
    EXPECT_FALSE(probe.isScreenLocked());
    EXPECT_FALSE(probe.isScreenSaverActive());

    logind.send({ "--dest=org.freedesktop.login1", "/org/freedesktop/login1/session/c1",
        "org.freedesktop.login1.Session.SetLockedHint", "boolean:true" });
    screenSaver.send({ "--dest=org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
        "org.freedesktop.ScreenSaver.SetActive", "boolean:true" });
    EXPECT_TRUE(probe.isScreenLocked());
    EXPECT_TRUE(probe.isScreenSaverActive());

    logind.send({ "--dest=org.freedesktop.login1", "/org/freedesktop/login1/session/c1",
        "org.freedesktop.login1.Session.SetLockedHint", "boolean:false" });
    EXPECT_FALSE(probe.isScreenLocked());
}

TEST(DesktopAppsTest, AppIDsAndNamesComeFromDesktopEntriesOnTheDataDirectories)
{
    DesktopEntries entries;
    test::TemporaryDirectory home;
    const char* saved = std::getenv("XDG_DATA_DIRS");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_DIRS", entries.applications().parent_path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const DesktopApps apps = DesktopApps::fromEnvironment();
    if (saved)
        ::setenv("XDG_DATA_DIRS", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
    ::unsetenv("XDG_DATA_HOME");

    struct Case {
        DesktopApps::WindowClass window;
        std::optional<std::string> appID;
    };
    for (const Case& c : {
             Case { { std::nullopt, std::nullopt, "xterm", "AlphaTerm" }, "org.example.Alpha" },
             Case { { std::nullopt, std::nullopt, "alphaterm", "alphaterm" }, "org.example.Alpha" },
             Case { { std::nullopt, std::nullopt, "Navigator", "firefox-esr" }, "org.mozilla.firefox" },
             Case { { std::nullopt, std::nullopt, "google-chrome", "Google-chrome" }, "com.google.Chrome" },
             Case { { std::nullopt, std::nullopt, "crx_abcdef", "Google-chrome" }, "crx_abcdef" },
             Case { { "org.example.Flat", "org.gnome.Other", "flat", "Flat" }, "org.example.Flat" },
             Case { { std::nullopt, "org.gnome.Other", "other", "Other" }, "org.gnome.Other" },
             Case { { std::nullopt, std::nullopt, "gamma", "GammaTerm" }, "gammaterm" },
             Case { {}, std::nullopt },
         })
        EXPECT_EQ(apps.appID(c.window), c.appID) << c.window.className.value_or("-");
    EXPECT_EQ(apps.name("org.example.Alpha"), "Alpha Terminal");
    EXPECT_EQ(apps.name("org.example.Missing"), std::nullopt);
    EXPECT_TRUE(apps.entry("org.example.Hidden")->noDisplay);
}

} // namespace
} // namespace quorvel
