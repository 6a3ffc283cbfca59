// The app's update from a user's check to the new build, with the staged bundle's `quorvel` copied
// into a temporary folder at build "100": on an X display with a window manager and a session
// bus of its own, with the helper stand-in as its helper, and a loopback publisher offering build
// "200". The new build's program only notes that it was started.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Processes/ProcessHandle.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/AppSupport/Updates/UpdatePublisher.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Json infoOf(const fs::path& bundle)
{
    std::ifstream file(bundle / "Info.json");
    return Json::parse(file);
}

// An identifier of the test's own: the app ends the helpers of other installations of its
// identifier, such as those of the tests that run the staged bundle.
std::string identifier()
{
    return "co.brenlow.quorvel.updatetest" + std::to_string(::getpid());
}

class UpdateDesktopTest : public test::UpdatePublisher {
protected:
    UpdateDesktopTest()
    {
        fs::remove_all(installation);
        const test::TestInstallation layout(installation, identifier());
        Json info = infoOf(test::stagedBundle());
        const Json published = Json::parse(this->info("100"));
        for (const auto& [key, value] : published.items())
            info[key] = value;
        info["CFBundleIdentifier"] = identifier();
        info["CFBundleShortVersionString"] = "1.100";
        std::ofstream(installation / "Info.json") << info.dump();
        test::TestInstallation::install(test::stagedBundle() / "bin" / "quorvel", layout.appProgram());
        test::TestInstallation::install(test::builtProgram("quorvel-helper-standin"), layout.helperProgram());
        fs::copy(test::stagedBundle() / "share", installation / "share", fs::copy_options::recursive);

        const auto archive = newBuild();
        publish("/Quorvel-200.tar.xz", test::LoopbackHttpServer::Response::text(200, archive));
        Json offered = item("200", "/Quorvel-200.tar.xz", archive, archive.size());
        offered["releaseNotes"] = "Faster days.\nFewer clicks.";
        publishFeed({ offered });

        // A user past the first run, not recording: the main window comes at once, without a gate.
        const auto settings = appSettings();
        settings->set(OnboardingFlow::stateKey, std::string("completed"));
        settings->set("recordingEnabled", SettingsValue(false));
        // The stand-in reports the screen-recording permission as a helper does, so that the
        // watchdog never replaces it for missing a permission the app has.
        UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), identifier() + ".helper")
            .set("helperScreenRecordingGranted", SettingsValue(true));
    }

    ~UpdateDesktopTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGKILL);
    }

    // Build "200": its program notes its start beside the bundle's Info.json.
    static std::string newBuild()
    {
        return test::makeTestArchive({ test::TestArchiveEntry::folder("Quorvel/", 0755),
            test::TestArchiveEntry::file("Quorvel/Info.json", test::infoText(identifier(), "200")),
            test::TestArchiveEntry::folder("Quorvel/bin", 0755),
            test::TestArchiveEntry::file(
                "Quorvel/bin/quorvel", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../started\"\n", 0755) });
    }

    std::shared_ptr<UserDefaults> appSettings() const
    {
        return std::make_shared<UserDefaults>(
            SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), identifier());
    }

    AppChannel::RunningApplications helpers() const
    {
        return AppChannel::runningApplications(
            identifier() + ".helper", fs::canonical(installation) / "helper" / "Quorvel Helper");
    }

    std::unique_ptr<test::Subprocess> startApp() const
    {
        return desktop.start({ (fs::canonical(installation) / "bin" / "quorvel").string() },
            { { "QT_QPA_PLATFORM", "xcb" }, { "DBUS_SESSION_BUS_ADDRESS", bus.address() },
                { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
                { "XDG_CACHE_HOME", (home / "cache").string() }, { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
                { "CURL_CA_BUNDLE", authority.file().string() },
                // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes
                // desktop tests).
                { "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0" } });
    }

    // Asks for a check from the app menu ("Check for Updates…", the item above the separator
    // before Quit) until the update window shows; its id, empty when it never came.
    std::string checkFromMenu(const test::Subprocess& app) const
    {
        const std::string main = desktop.waitForWindow({ "--pid", std::to_string(app.pid()) });
        if (main.empty())
            return {};
        std::string window;
        test::waitUntil(
            [&] {
                desktop.xdotool({ "windowactivate", "--sync", main });
                desktop.xdotool({ "mousemove", "--window", main, "20", "10", "click", "1" });
                // From the menu's end up: Quit, Settings, then Check for Updates above it.
                desktop.xdotool({ "key", "Up", "Up", "Up", "Return" });
                window = desktop.waitForWindow({ "--name", "^Software Update$" }, 10s);
                return !window.empty();
            },
            120s);
        return window;
    }

    // The window's height: the offer shows the release notes and is the tallest of its states.
    int heightOf(const std::string& window) const
    {
        const std::string shell = desktop.xdotool({ "getwindowgeometry", "--shell", window });
        const auto at = shell.find("HEIGHT=");
        return at == std::string::npos ? 0 : std::stoi(shell.substr(at + 7));
    }

    // Clicks the window's last button (bottom right): Install Update in the offer.
    void clickPrimary(const std::string& window) const
    {
        const std::string shell = desktop.xdotool({ "getwindowgeometry", "--shell", window });
        const int width = std::stoi(shell.substr(shell.find("WIDTH=") + 6));
        desktop.xdotool({ "windowactivate", "--sync", window });
        desktop.xdotool({ "mousemove", "--window", window, std::to_string(width - 30),
            std::to_string(heightOf(window) - 30), "click", "1" });
    }

    static constexpr int offerHeight = 260;

    // Ctrl+W in the update window once it is active; whether the window went.
    bool closeWithCtrlW(const std::string& window) const
    {
        desktop.xdotool({ "windowactivate", "--sync", window });
        if (!test::waitUntil([&] { return desktop.activeWindow() == window; }, 30s))
            return false;
        desktop.xdotool({ "key", "ctrl+w" });
        return test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Software Update$" }).empty(); }, 30s);
    }

    test::XvfbDesktop desktop;
    const fs::path home = desktop.home();
    test::PrivateBus bus;
};

TEST_F(UpdateDesktopTest, InstallEndsTheHelperSwapsTheBundleAndStartsTheNewBuild)
{
    auto app = startApp();
    ASSERT_TRUE(test::waitUntil([&] { return !helpers().here.empty(); }, 60s));
    const auto helper = ProcessHandle::open(helpers().here.front().pid, fs::canonical(installation) / "helper"
            / "Quorvel Helper" / "bin" / "quorvel-helper");
    ASSERT_TRUE(helper);

    const std::string window = checkFromMenu(*app);
    ASSERT_FALSE(window.empty()) << "the update window did not show";
    ASSERT_TRUE(test::waitUntil([&] { return heightOf(window) > offerHeight; }, 60s)) << "build 200 was not offered";
    clickPrimary(window);

    EXPECT_TRUE(helper->waitForExit(60)) << "the helper was not ended";
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(installation / "started"); }, 60s)) << "the new build did not start";
    EXPECT_EQ(infoOf(installation).value("CFBundleVersion", ""), "200");
    EXPECT_EQ(app->wait(60s), 0);
}

TEST_F(UpdateDesktopTest, ATamperedArchiveShowsTheFailureAndLeavesTheBundleAndHelper)
{
    const auto archive = newBuild();
    Json offered = item("200", "/Quorvel-200.tar.xz", archive + "x", archive.size());
    offered["releaseNotes"] = "Faster days.";
    publishFeed({ offered });
    auto app = startApp();
    ASSERT_TRUE(test::waitUntil([&] { return !helpers().here.empty(); }, 60s));
    const auto helper = helpers().here.front().pid;

    const std::string window = checkFromMenu(*app);
    ASSERT_FALSE(window.empty()) << "the update window did not show";
    ASSERT_TRUE(test::waitUntil([&] { return heightOf(window) > offerHeight; }, 60s)) << "build 200 was not offered";
    clickPrimary(window);

    // The failure shows in the window, without the notes; its one button closes it. A click that
    // came while the download still ran cancelled it instead, and the offer is installed again.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (desktop.shownWindow({ "--name", "^Software Update$" }).empty())
                return true;
            const bool offer = heightOf(window) > offerHeight;
            clickPrimary(window);
            if (offer)
                test::waitUntil([&] { return heightOf(window) < offerHeight; }, 30s);
            return false;
        },
        120s))
        << "no failure showed";
    EXPECT_EQ(infoOf(installation).value("CFBundleVersion", ""), "100");
    EXPECT_FALSE(fs::exists(installation / "started"));
    ASSERT_EQ(helpers().here.size(), 1u);
    EXPECT_EQ(helpers().here.front().pid, helper);
    EXPECT_FALSE(app->wait(0ms).has_value()) << "the app ended";
}

// Ctrl+W closes the update window as its close button does: the offer is put off, not skipped,
// so the next check offers the same build again.
TEST_F(UpdateDesktopTest, CtrlWPutsTheOfferOffAsTheCloseButtonDoes)
{
    auto app = startApp();
    ASSERT_TRUE(test::waitUntil([&] { return !helpers().here.empty(); }, 60s));
    const std::string window = checkFromMenu(*app);
    ASSERT_FALSE(window.empty()) << "the update window did not show";
    ASSERT_TRUE(test::waitUntil([&] { return heightOf(window) > offerHeight; }, 60s)) << "build 200 was not offered";

    EXPECT_TRUE(closeWithCtrlW(window)) << "Ctrl+W left the update window open";

    const std::string again = checkFromMenu(*app);
    ASSERT_FALSE(again.empty()) << "the update window did not show again";
    EXPECT_TRUE(test::waitUntil([&] { return heightOf(again) > offerHeight; }, 60s)) << "build 200 was not offered again";
    EXPECT_EQ(infoOf(installation).value("CFBundleVersion", ""), "100");
    EXPECT_FALSE(app->wait(0ms).has_value()) << "the app ended";
}

// The same, read as a screen reader reads it on the accessibility bus of the test's session: each
// test in a process of its own, as the reader keeps the first session it was given.
class UpdateScreenReaderDesktopTest : public UpdateDesktopTest {
protected:
    UpdateScreenReaderDesktopTest() { EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); }

    const test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
};

// Once a check has found build 200, the sidebar's update row is a button that reads its version;
// a reader's press on it checks again, as a click does.
TEST_F(UpdateScreenReaderDesktopTest, TheSidebarsUpdateRowIsAButtonThatReadsTheVersion)
{
    auto app = startApp();
    ASSERT_TRUE(test::waitUntil([&] { return !helpers().here.empty(); }, 60s));
    const std::string window = checkFromMenu(*app);
    ASSERT_FALSE(window.empty()) << "the update window did not show";
    ASSERT_TRUE(test::waitUntil([&] { return heightOf(window) > offerHeight; }, 60s)) << "build 200 was not offered";
    ASSERT_TRUE(closeWithCtrlW(window));

    const auto isUpdateRow = [](const test::AccessibleElement& element) {
        return element.role == "push button" && element.name == "Update Available" && !element.frame.isEmpty();
    };
    std::optional<test::AccessibleElement> row;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            for (const auto& element : test::showingElements({ app->pid() }))
                if (isUpdateRow(element))
                    row = element;
            return row.has_value();
        },
        30s))
        << "no update row";
    ASSERT_TRUE(row);
    EXPECT_EQ(row->description, "1.200");
    EXPECT_FALSE(row->isSelected);
    ASSERT_TRUE(test::doAction({ app->pid() }, isUpdateRow, "Press"));
    EXPECT_FALSE(desktop.waitForWindow({ "--name", "^Software Update$" }, 30s).empty())
        << "the press showed no update window";
}

} // namespace
} // namespace quorvel
