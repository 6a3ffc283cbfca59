// The staged bundle's `quorvel`, copied under an identifier of its own with the helper stand-in, on
// an X display with a window manager: Ctrl+Q ends it with status 0 from each of its windows and
// pop-ups, a click on the app menu reaches its Quit while a popover is open, and Ctrl+M minimises
// only the windows that may be minimised.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "AppSupport/OnboardingFlow.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/InstalledAppFixture.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string quitTestIdentifier()
{
    return "co.brenlow.quorvel.quittest" + std::to_string(::getpid());
}

// The words of _MOTIF_WM_HINTS that say which actions the window manager may offer: flags, then
// the functions and the decorations those flags make valid.
constexpr std::uint32_t motifFunctionsGiven = 1U << 0;
constexpr std::uint32_t motifDecorationsGiven = 1U << 1;
constexpr std::uint32_t motifMinimizeFunction = 1U << 3;
constexpr std::uint32_t motifMinimizeButton = 1U << 5;
// WM_STATE's first word for a minimised window (ICCCM 4.1.3.1).
constexpr std::uint32_t iconicState = 3;

class QuitEverywhereDesktopTest : public test::InstalledAppFixture {
protected:
    QuitEverywhereDesktopTest()
        : InstalledAppFixture(quitTestIdentifier())
    {
        // A context of an hour ago, which the inspector shows.
        const double start = Date::now().adding(-3600).secondsSince1970();
        insertContext({ .id = 1, .name = "Context 1", .createdAt = start, .lastActivityAt = start + 1800, .pinned = true });
        insertActivity(101, 1, start, start + 1800);
        db->run("INSERT INTO context_notes (context_id, text, created_at, agent) VALUES (1, 'Half a thought', ?, NULL)",
            { static_cast<std::int64_t>(start + 600) * 1000 });
        copyStore();
    }

    // Starts the app asked to show the context, onboarded or on its first run.
    void launch(bool onboarded)
    {
        settings().set(OnboardingFlow::stateKey, std::string(onboarded ? "completed" : "started"));
        InstalledAppFixture::launch({ "--show-context=1" });
    }

    // Starts the app past onboarding, puts its main window at the screen's top left at 1400 × 900
    // and waits until the window is active with the context in the inspector; the window's id,
    // empty when that never came.
    std::string startWithMainWindow()
    {
        launch(true);
        const std::string window = desktop.waitForWindow({ "--class", quitTestIdentifier() });
        if (window.empty())
            return window;
        desktop.xdotool({ "windowsize", "--sync", window, "1400", "900" });
        desktop.xdotool({ "windowmove", "--sync", window, "0", "0" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
        if (!isActive(window) || !waitFor("", "More actions"))
            return {};
        return window;
    }

    bool isActive(const std::string& window) const
    {
        return test::waitUntil([&] { return desktop.activeWindow() == window; }, 30s);
    }

    // The app's shown windows: its main window and others, and the pop-ups over them.
    std::set<std::string> shownWindows() const
    {
        std::istringstream found(desktop.xdotool({ "search", "--onlyvisible", "--class", quitTestIdentifier() }));
        std::set<std::string> windows;
        for (std::string line; std::getline(found, line);)
            windows.insert(line);
        return windows;
    }

    // Waits until the app shows a window it did not among `before`: the pop-up just opened.
    std::string newWindow(const std::set<std::string>& before) const
    {
        std::string opened;
        test::waitUntil(
            [&] {
                for (const auto& window : shownWindows())
                    if (!before.contains(window))
                        opened = window;
                return !opened.empty();
            },
            30s);
        return opened;
    }

    bool isMinimised(const std::string& window) const
    {
        const auto state = desktop.words(window, "WM_STATE");
        return !state.empty() && state.front() == iconicState;
    }

    // Whether the window's hints let the window manager minimise it and show a button for that.
    bool offersMinimising(const std::string& window) const
    {
        const auto hints = desktop.words(window, "_MOTIF_WM_HINTS");
        if (hints.size() < 3)
            return true; // no hints: every action
        const bool function = !(hints[0] & motifFunctionsGiven) || (hints[1] & motifMinimizeFunction);
        const bool button = !(hints[0] & motifDecorationsGiven) || (hints[2] & motifMinimizeButton);
        return function || button;
    }
};

// Ctrl+Q quits the app as the app menu's Quit does, and it ends with status 0, from whichever of
// its windows and pop-ups has the keyboard: the settings window, a sheet, the flag popover, the
// inspector's more-actions menu, a note's menu, and onboarding when it is the app's only window.
TEST_F(QuitEverywhereDesktopTest, CtrlQEndsTheAppWithStatusZeroFromEachOfItsWindowsAndPopUps)
{
    struct Case {
        const char* what;
        // Opens it over the main window (none for onboarding); whether it came and holds the keyboard.
        std::function<bool(const std::string& main)> open;
    };
    const Case cases[] = {
        { "the settings window",
            [this](const std::string&) {
                desktop.xdotool({ "key", "ctrl+comma" });
                const std::string settings = desktop.waitForWindow({ "--name", "^General$" }, 30s);
                return !settings.empty() && isActive(settings);
            } },
        { "the New Context sheet",
            [this](const std::string& main) {
                desktop.xdotool({ "key", "ctrl+n" });
                return test::waitUntil(
                    [&] {
                        const std::string active = desktop.activeWindow();
                        return !active.empty() && active != main && desktop.inputFocus() == active;
                    },
                    30s);
            } },
        { "the flag popover",
            [this](const std::string&) {
                const auto before = shownWindows();
                desktop.xdotool({ "key", "ctrl+shift+l" });
                return !newWindow(before).empty();
            } },
        { "the inspector's more-actions menu",
            [this](const std::string&) {
                const auto more = waitFor("", "More actions");
                if (!more)
                    return false;
                const auto before = shownWindows();
                click(more->frame);
                return !newWindow(before).empty();
            } },
        { "a note's menu",
            [this](const std::string&) {
                const auto note = waitFor("", "Half a thought");
                if (!note)
                    return false;
                const auto before = shownWindows();
                desktop.xdotool({ "mousemove", "--sync", std::to_string(note->frame.center().x()),
                    std::to_string(note->frame.center().y()), "click", "3" });
                return !newWindow(before).empty();
            } },
        { "onboarding alone", {} },
    };
    for (const auto& [what, open] : cases) {
        SCOPED_TRACE(what);
        if (open) {
            const std::string main = startWithMainWindow();
            ASSERT_FALSE(main.empty()) << "no main window showing the context";
            ASSERT_TRUE(open(main)) << what << " did not come";
        } else {
            launch(false);
            const std::string onboarding = desktop.waitForWindow({ "--name", "^Welcome to Quorvel$" });
            ASSERT_FALSE(onboarding.empty()) << "no onboarding window";
            ASSERT_TRUE(isActive(onboarding));
            EXPECT_EQ(shownWindows(), std::set { onboarding }) << "onboarding is not the app's only window";
        }
        desktop.xdotool({ "key", "ctrl+q" });
        EXPECT_EQ(app->wait(60s), 0) << "Ctrl+Q did not end the app cleanly";
        app.reset();
    }
}

// With a popover open, a click on the app menu's title opens the menu as it does without one, as
// well as closing the popover, so that the next click, on Quit, ends the app.
TEST_F(QuitEverywhereDesktopTest, WithAPopoverOpenTheAppMenuOpensAtTheFirstClickAndItsQuitEndsTheApp)
{
    const std::string main = startWithMainWindow();
    ASSERT_FALSE(main.empty()) << "no main window showing the context";
    const auto before = shownWindows();
    desktop.xdotool({ "key", "ctrl+shift+l" });
    ASSERT_FALSE(newWindow(before).empty()) << "the flag popover did not come";

    // The app menu's title, at the left end of the menu bar atop the window's client area.
    const auto window = desktop.geometry(main);
    const auto withPopover = shownWindows();
    click(QPoint(window.x + 15, window.y + 10));
    const std::string menu = newWindow(withPopover);
    ASSERT_FALSE(menu.empty()) << "the click only closed the popover";
    // Quit is the menu's last item.
    const auto items = desktop.geometry(menu);
    click(QPoint(items.x + items.width / 2, items.y + items.height - 12));
    EXPECT_EQ(app->wait(60s), 0) << "the app menu's Quit did not end the app cleanly";
}

// Ctrl+M minimises the windows that may be minimised, as the main window, and leaves the settings
// window and onboarding as they are: neither has a minimise button, and nothing would bring
// onboarding back. Their hints tell the window manager so, where the main window's offer it.
TEST_F(QuitEverywhereDesktopTest, CtrlMLeavesTheSettingsAndOnboardingShownAndMinimisesTheMainWindow)
{
    const std::string main = startWithMainWindow();
    ASSERT_FALSE(main.empty()) << "no main window showing the context";
    EXPECT_TRUE(offersMinimising(main));
    desktop.xdotool({ "key", "ctrl+comma" });
    const std::string settingsWindow = desktop.waitForWindow({ "--name", "^General$" }, 30s);
    ASSERT_FALSE(settingsWindow.empty()) << "Settings… did not open the settings window";
    ASSERT_TRUE(isActive(settingsWindow));
    EXPECT_FALSE(offersMinimising(settingsWindow)) << "the settings window's hints offer minimising";
    // Ctrl+Tab goes on to the next tab once Ctrl+M has been taken: the window shows it, unminimised.
    desktop.xdotool({ "key", "ctrl+m", "ctrl+Tab" });
    EXPECT_FALSE(desktop.waitForWindow({ "--name", "^Menu Bar$" }, 30s).empty()) << "the settings window went";
    EXPECT_FALSE(isMinimised(settingsWindow)) << "Ctrl+M minimised the settings window";
    desktop.xdotool({ "key", "ctrl+w" });
    ASSERT_TRUE(isActive(main));
    desktop.xdotool({ "key", "ctrl+m" });
    EXPECT_TRUE(test::waitUntil([&] { return isMinimised(main); }, 30s)) << "Ctrl+M left the main window shown";
    app->signal(SIGTERM);
    ASSERT_EQ(app->wait(60s), 0);

    launch(false);
    const std::string onboarding = desktop.waitForWindow({ "--name", "^Welcome to Quorvel$" });
    ASSERT_FALSE(onboarding.empty()) << "no onboarding window";
    ASSERT_TRUE(isActive(onboarding));
    EXPECT_FALSE(offersMinimising(onboarding)) << "onboarding's hints offer minimising";
    // Return goes on to the next page once Ctrl+M has been taken, as the settings say.
    desktop.xdotool({ "key", "ctrl+m", "Return" });
    EXPECT_TRUE(test::waitUntil([&] { return settings().string(std::string(OnboardingFlow::stepKey)) == "ai"; }, 30s))
        << "onboarding did not go on to its next page";
    EXPECT_FALSE(isMinimised(onboarding)) << "Ctrl+M minimised onboarding";
}

} // namespace
} // namespace quorvel
