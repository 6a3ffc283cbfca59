// A new user's first start of the staged bundle's `quorvel`: on an X display with a window
// manager, a session bus of its own (which starts the accessibility bus and the keyring on
// demand) and a private home with a signed-in stand-in of the codex tool, driven with the
// keyboard as a user drives it.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/SettingsFolder.hpp"
#include "Platform/UserDefaults.hpp"
#include "tests/support/BundleTurn.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FirstRunDesktopTest : public testing::Test {
protected:
    FirstRunDesktopTest()
    {
        // Signed in, and offering one model.
        const fs::path codex = desktop.home() / ".local" / "bin" / "codex";
        fs::create_directories(codex.parent_path());
        std::ofstream(codex) << "#!/bin/sh\n"
                                "[ \"$1\" = login ] && exit 0\n"
                                "if [ \"$1\" = debug ] && [ \"$2\" = models ]; then\n"
                                "  echo '{\"models\":[{\"slug\":\"gpt-6-luna\",\"display_name\":\"GPT-6 Luna\",\"visibility\":\"list\"}]}'\n"
                                "  exit 0\n"
                                "fi\n"
                                "exit 3\n";
        fs::permissions(codex, fs::perms::owner_all);
    }

    ~FirstRunDesktopTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGTERM);
        EXPECT_TRUE(test::waitUntil([] { return helpers().here.empty(); }, 60s)) << "the bundle's helper did not end";
    }

    static fs::path bundle() { return test::stagedBundle(); }
    static AppChannel::RunningApplications helpers()
    {
        return AppChannel::runningApplications("co.brenlow.quorvel.helper", bundle() / "helper" / "Quorvel Helper");
    }

    std::unique_ptr<test::Subprocess> startApp() const
    {
        return desktop.start({ (bundle() / "bin" / "quorvel").string() },
            { { "QT_QPA_PLATFORM", "xcb" }, { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", std::nullopt },
                { "DBUS_SESSION_BUS_ADDRESS", bus.address() }, { "XDG_CONFIG_HOME", (home / "config").string() },
                { "XDG_DATA_HOME", (home / "data").string() }, { "XDG_CACHE_HOME", (home / "cache").string() },
                { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
                // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes
                // desktop tests).
                { "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0" } });
    }

    // The first shown window that a search finds; empty when none. A search that fails while
    // windows come and go finds none.
    std::string search(std::vector<std::string> terms) const
    {
        terms.insert(terms.begin(), { "/usr/bin/xdotool", "search", "--onlyvisible" });
        test::Subprocess process({ std::move(terms), desktop.environment(), false, true });
        const std::string output = process.readToEnd(30s);
        if (process.wait(30s) != 0)
            return {};
        return output.substr(0, output.find('\n'));
    }

    // The window with this title once it shows; its id, empty when none came.
    std::string window(const std::string& title) const
    {
        std::string found;
        test::waitUntil([&] { return !(found = search({ "--name", "^" + title + "$" })).empty(); }, 60s);
        return found;
    }

    // Activates the window and presses a key in it.
    void press(const std::string& id, const std::string& key) const
    {
        desktop.xdotool({ "windowactivate", "--sync", id });
        desktop.xdotool({ "key", key });
    }

    std::shared_ptr<UserDefaults> appSettings() const
    {
        return std::make_shared<UserDefaults>(
            SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel");
    }

    std::optional<std::string> step() const { return appSettings()->string(OnboardingFlow::stepKey); }

    test::BundleTurn turn { bundle() }; // first, so that it ends last
    test::XvfbDesktop desktop;
    const fs::path home = desktop.home();
    test::PrivateBus bus;
};

TEST_F(FirstRunDesktopTest, ClosingTheWindowMidwayEndsTheAppAndKeepsThePage)
{
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    press(onboarding, "Return");
    ASSERT_TRUE(test::waitUntil([&] { return step() == "ai"; }, 30s));
    press(onboarding, "alt+F4"); // the window manager closes it
    EXPECT_EQ(app->wait(60s), 0);
    EXPECT_EQ(step(), "ai");
    EXPECT_EQ(appSettings()->string(OnboardingFlow::stateKey), "started");
}

} // namespace
} // namespace quorvel
