#pragma once

// The real helper in a test installation on an X display with a window manager and a session bus
// of the test's own, its app the relay probe: the fixture of the tests that open its context
// monitor.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/QuorvelHelper/Program/HelperProgramFixture.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::test {

class MonitorProgramTest : public HelperProgramTest {
protected:
    using Seconds = std::chrono::seconds;

    MonitorProgramTest()
    {
        analytics.setHandler([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response::json(200, "{}");
        });
        // The texts and symbols of the staged bundle.
        std::filesystem::create_directory_symlink(stagedBundle() / "share", app / "share");
        installation.addInfo({ { "QuorvelPostHogKey", "phc_test" }, { "QuorvelPostHogHost", analytics.url() } });
        display = desktop.display();
        sessionBus = bus.address();
        helperSettings->set("onboardingState", SettingsValue("completed"));
    }

    // The app is running and the helper has reported to it.
    void startBoth()
    {
        mainApp = startMainApp();
        mainApp->writeLine("handle helperStateChanged");
        first = startHelper();
        const auto state = mainApp->readLine(Seconds(120));
        ASSERT_TRUE(state && state->starts_with("command helperStateChanged")) << state.value_or("(nothing)");
    }

    // The ids of the windows whose title starts with this text (the platform may add the
    // program's name).
    std::vector<std::string> windowsTitled(const std::string& title) const
    {
        Subprocess search({ { "/usr/bin/xdotool", "search", "--name", "^" + title }, desktop.environment(),
            false, true });
        std::vector<std::string> ids;
        for (auto line = search.readLine(); line; line = search.readLine())
            ids.push_back(*line);
        search.wait();
        return ids;
    }
    std::vector<std::string> monitors() const { return windowsTitled("Context Monitor"); }
    // The window the window manager shows as active, and the one with the keyboard focus.
    std::string activeWindow() const { return desktop.activeWindow(); }
    std::string focusedWindow() const { return xdotoolLine("getwindowfocus"); }
    // Waits until the window is active and has the keyboard focus.
    bool hasTheKeyboard(const std::string& window) const
    {
        return waitUntil([&] { return activeWindow() == window && focusedWindow() == window; }, Seconds(30));
    }
    std::string xdotoolLine(const std::string& command) const
    {
        auto text = desktop.xdotool({ command });
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    XvfbDesktop desktop;
    PrivateBus bus;
    LoopbackHttpServer analytics;
};

} // namespace quorvel::test
