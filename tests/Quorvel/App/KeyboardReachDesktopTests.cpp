// The staged bundle's `quorvel`, copied under an identifier of its own with the helper stand-in, on
// an X display with a window manager, driven by keys alone: Tab reaches the controls, Space presses
// them, each stop shows where the keyboard is, and a screen reader finds a name for each control.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"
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

std::string keysTestIdentifier()
{
    return "co.brenlow.quorvel.keystest" + std::to_string(::getpid());
}

class KeyboardReachDesktopTest : public test::InstalledAppFixture {
protected:
    KeyboardReachDesktopTest()
        : InstalledAppFixture(keysTestIdentifier())
    {
    }

    // Starts the app over the fixture's store; the id of its first window with that title, empty
    // when none came.
    std::string start(const std::string& title)
    {
        copyStore();
        launch();
        const std::string window = desktop.waitForWindow({ "--name", "^" + title + "$" });
        if (!window.empty())
            desktop.xdotool({ "windowactivate", "--sync", window });
        return window;
    }

    std::vector<test::AccessibleElement> elements() const { return test::showingElements({ app->pid() }); }

    // The control with the keyboard. A list's current item may still read as focused after the
    // keyboard left the list: another focused element is the one.
    std::optional<test::AccessibleElement> focused() const
    {
        std::optional<test::AccessibleElement> found;
        for (auto& element : elements())
            if (element.isFocused && !element.frame.isEmpty() && (!found || found->role == "list item"))
                found = element;
        return found;
    }

    // Presses Tab until the control of that role and name has the keyboard; whether it came to.
    bool tabTo(std::string_view role, std::string_view name, int most = 40) const
    {
        for (int press = 0; press < most; ++press) {
            desktop.xdotool({ "key", "Tab" });
            const bool there = test::waitUntil(
                [&] {
                    return std::ranges::any_of(elements(), [&](const auto& element) {
                        return element.isFocused && element.role == role && element.name == name;
                    });
                },
                2s);
            if (there)
                return true;
        }
        return false;
    }

    // Opens the settings window with its key, once the app takes it; the window's id, empty when
    // none came.
    std::string openSettings() const
    {
        std::string page;
        test::waitUntil(
            [&] {
                desktop.xdotool({ "key", "ctrl+comma" });
                return !(page = desktop.waitForWindow({ "--name", "^General$" }, 5s)).empty();
            },
            60s);
        return page;
    }

    // Walks the settings sidebar down with the arrow key until the page of that title shows;
    // whether it came to.
    bool arrowDownTo(const std::string& title) const
    {
        return test::waitUntil(
            [&] {
                desktop.xdotool({ "key", "Down" });
                return !desktop.waitForWindow({ "--name", "^" + title + "$" }, 2s).empty();
            },
            60s);
    }

    // The window that became active over `window`, once one did; empty when none came.
    std::string windowOver(const std::string& window) const
    {
        std::string active;
        test::waitUntil(
            [&] {
                active = desktop.activeWindow();
                return !active.empty() && active != window;
            },
            30s);
        return active == window ? std::string() : active;
    }

    // Presses Tab from the window's first stop on, until the keyboard comes back to a control it
    // was at (or `most` presses); each control it stops at must look otherwise than it did before
    // the first press, a frame around it included. The stops' roles and names, or none when one
    // showed nothing or none could be told.
    std::optional<std::vector<std::string>> walkStops(const std::string& window, int most, std::string& failure) const
    {
        const QRect inWindow = area(window);
        const QImage before = screen();
        std::vector<std::pair<std::string, QRect>> stops;
        const auto names = [&] {
            std::vector<std::string> shown;
            for (const auto& stop : stops)
                shown.push_back(stop.first);
            return shown;
        };
        for (int press = 0; press < most; ++press) {
            desktop.xdotool({ "key", "Tab" });
            std::optional<test::AccessibleElement> stop;
            if (!test::waitUntil([&] { return (stop = focused()).has_value(); }, 10s)) {
                failure = "after " + std::to_string(press + 1) + " Tabs the reader finds no control with the keyboard";
                return std::nullopt;
            }
            // An item of a list stands for the list, which shows the mark.
            QRect frame = stop->frame;
            if (stop->role == "list item")
                for (const auto& element : elements())
                    if (element.role == "list" && element.frame.contains(stop->frame)
                        && (frame == stop->frame || frame.contains(element.frame)))
                        frame = element.frame;
            const QRect place = inWindow.contains(frame) ? frame : frame.translated(inWindow.topLeft());
            const std::pair<std::string, QRect> key { stop->role + " \"" + stop->name + "\"", stop->frame };
            if (std::ranges::find(stops, key) != stops.end())
                return names();
            stops.push_back(key);
            const QRect around = place.adjusted(-2, -2, 2, 2).intersected(QRect(0, 0, 1920, 1080));
            const bool shows = test::waitUntil([&] { return screen().copy(around) != before.copy(around); }, 5s);
            if (!shows) {
                failure = "stop " + std::to_string(stops.size()) + ", " + key.first + ", shows no mark";
                return std::nullopt;
            }
        }
        return names();
    }

    // A walk's stops on the test's output, after the place they were walked in.
    static void printStops(const std::string& place, const std::vector<std::string>& stops)
    {
        std::cout << place << ": " << stops.size() << " Tab stops\n";
        for (const auto& stop : stops)
            std::cout << "  " << stop << "\n";
    }
};

// Without the codex tool the AI step offers Check Again: Tab reaches the other methods, which Space
// chooses, and Later, which Space presses to leave the step.
// The reader reads one session's bus per process, and the tests run one process a suite: one test
// a suite.
class OnboardingKeysDesktopTest : public KeyboardReachDesktopTest {
protected:
    OnboardingKeysDesktopTest() { settings().removeObject(OnboardingFlow::stateKey); } // a first run
};
class SettingsKeysDesktopTest : public KeyboardReachDesktopTest { };

TEST_F(OnboardingKeysDesktopTest, TheAIStepIsLeftAndChangedByKeys)
{
    settings().set(OnboardingFlow::stepKey, std::string("ai"));
    const std::string onboarding = start("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    ASSERT_TRUE(waitFor("label", "Connect an AI Model"));
    ASSERT_TRUE(waitFor("push button", "Check Again")); // the check found no codex tool

    // Every stop of the page shows its mark, the quieter one of the page.
    std::string failure;
    const auto stops = walkStops(onboarding, 30, failure);
    ASSERT_TRUE(stops) << failure;
    printStops("onboarding, AI step", *stops);

    ASSERT_TRUE(tabTo("push button", "API Key")) << "Tab does not reach the API key row";
    desktop.xdotool({ "key", "space" });
    EXPECT_TRUE(waitFor("push button", "API Key", [](const auto& row) { return row.isSelected; }))
        << "Space did not choose the API key row";

    ASSERT_TRUE(tabTo("push button", "Later")) << "Tab does not reach Later";
    desktop.xdotool({ "key", "space" });
    EXPECT_TRUE(test::waitUntil([&] { return settings().string(OnboardingFlow::stepKey) == std::string("permissions"); }, 30s))
        << "Space on Later left the step at " << settings().string(OnboardingFlow::stepKey).value_or("none");
}

// Settings ▸ Projects ▸ Add Project, reached by Tab and pressed by Space, opens the project sheet,
// whose controls all carry a name in the user's language.
TEST_F(SettingsKeysDesktopTest, AProjectIsAddedByKeysAndTheSheetNamesEveryControl)
{
    const std::string main = start("Quorvel");
    ASSERT_FALSE(main.empty());
    const std::string page = openSettings();
    ASSERT_FALSE(page.empty()) << "Ctrl+, opened no settings window";
    // Every stop of the General page shows its mark, the appearance tiles' among them.
    std::string failure;
    const auto stops = walkStops(page, 40, failure);
    ASSERT_TRUE(stops) << failure;
    EXPECT_TRUE(std::ranges::any_of(*stops, [](const auto& stop) { return stop.find("Dark") != std::string::npos; }))
        << "Tab does not reach the appearance tiles";
    printStops("settings, General", *stops);
    // The sidebar has the keyboard: down to Projects.
    ASSERT_TRUE(arrowDownTo("Projects")) << "the arrows did not reach the Projects page";
    ASSERT_TRUE(tabTo("push button", "Add Project")) << "Tab does not reach Add Project";
    desktop.xdotool({ "key", "space" });
    const std::string sheet = windowOver(page);
    ASSERT_FALSE(sheet.empty()) << "Space on Add Project opened no sheet";

    // No control read out by its symbol's name, none without a name.
    const std::regex symbolName("[a-z0-9]+(\\.[a-z0-9]+)+");
    std::vector<std::string> unnamed;
    ASSERT_TRUE(waitFor("push button", "Create"));
    for (const auto& element : elements())
        if (element.role == "push button" || element.role == "toggle button" || element.role == "check box"
            || element.role == "radio button" || element.role == "combo box" || element.role == "text")
            if (element.name.empty() || std::regex_match(element.name, symbolName))
                unnamed.push_back(element.role + " \"" + element.name + "\"");
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " controls without a name, the first " << unnamed.front();
    EXPECT_TRUE(std::ranges::any_of(elements(), [](const auto& element) { return element.name == "Tools"; }))
        << "the icon of the tools reads no name";

    // Every stop of the sheet shows its mark, its check box's and its style grids' among them: one
    // stop a grid, its chosen cell.
    const auto sheetStops = walkStops(sheet, 80, failure);
    ASSERT_TRUE(sheetStops) << failure;
    printStops("project sheet", *sheetStops);
    const std::vector<std::string> inOrder { "text \"Project name\"", "text \"What is this project about? (optional)\"",
        "check box \"Red\"", "check box \"Folder\"", "check box \"Its contexts count as productive\"" };
    const auto first = std::ranges::find(*sheetStops, inOrder.front());
    ASSERT_NE(first, sheetStops->end()) << "Tab does not reach the name field";
    std::vector<std::string> walked(first, sheetStops->end());
    walked.insert(walked.end(), sheetStops->begin(), first);
    walked.resize(std::min(walked.size(), inOrder.size()));
    EXPECT_EQ(walked, inOrder) << "the sheet's stops are not in the order it shows its controls";
    // Back from the first stop to the name field, which had the keyboard as the sheet came.
    desktop.xdotool({ "key", "shift+Tab" });
    desktop.xdotool({ "type", "--delay", "10", "Typed Project" });

    // The arrows move the keyboard within a grid and choose the cell they reach; Return creates.
    const auto chosenWithTheKeyboard = [](const test::AccessibleElement& element) {
        return element.isFocused && element.isSelected;
    };
    ASSERT_TRUE(tabTo("check box", "Red", 3)) << "Tab does not reach the chosen colour";
    desktop.xdotool({ "key", "Right", "Down" });
    EXPECT_TRUE(waitFor("check box", "Blue", chosenWithTheKeyboard)) << "the arrows did not choose blue";
    ASSERT_TRUE(tabTo("check box", "Folder", 1)) << "Tab does not go on from the colours to the chosen icon";
    desktop.xdotool({ "key", "Down", "Right", "Right", "Left" });
    EXPECT_TRUE(waitFor("check box", "Book", chosenWithTheKeyboard)) << "the arrows did not choose the book";
    desktop.xdotool({ "key", "Return" });
    SQLiteConnection store(home / "data" / "Quorvel" / "quorvel.sqlite");
    std::string stored;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto rows = store.query("SELECT color, icon FROM projects WHERE name = 'Typed Project'", {},
                [](const SQLiteConnection::Row& row) { return row.string(0) + " " + row.string(1); });
            stored = rows.empty() ? std::string("no project") : rows.front();
            return stored == "blue book.fill";
        },
        30s))
        << "stored: " << stored;
}

// Tab from the Privacy page's sidebar row walks the page top to bottom: the permission rows' buttons,
// then the blocked apps' Add Apps…, then the domain field and its button.
class PrivacyKeysDesktopTest : public KeyboardReachDesktopTest { };

TEST_F(PrivacyKeysDesktopTest, TabWalksThePageInTheOrderItIsDrawn)
{
    const std::string main = start("Quorvel");
    ASSERT_FALSE(main.empty());
    const std::string page = openSettings();
    ASSERT_FALSE(page.empty()) << "Ctrl+, opened no settings window";
    ASSERT_TRUE(arrowDownTo("Privacy")) << "the arrows did not reach the Privacy page";
    ASSERT_TRUE(waitFor("push button", "Add Apps…"));
    std::string failure;
    const auto stops = walkStops(page, 40, failure);
    ASSERT_TRUE(stops) << failure;
    printStops("settings, Privacy", *stops);
    const auto sidebar = std::ranges::find(*stops, std::string("list \"\""));
    ASSERT_NE(sidebar, stops->end()) << "Tab does not come round to the sidebar";
    std::vector<std::string> walked(sidebar + 1, stops->end());
    walked.insert(walked.end(), stops->begin(), sidebar);
    EXPECT_EQ(walked, (std::vector<std::string> { "push button \"Show How… Accessibility\"",
                          "push button \"Allow Access… Calendars\"", "push button \"Add Apps…\"", "text \"Domain\"" }))
        << "the page's stops are not in the order it shows its controls";
}

// Each of the main window's Tab stops shows that it has the keyboard, in either appearance.
class MainWindowStopsTest : public KeyboardReachDesktopTest {
protected:
    void expectEachStopShowsItsMark(const std::string& theme)
    {
            settings().set("theme", theme);
        const std::string main = start("Quorvel");
        ASSERT_FALSE(main.empty());
        ASSERT_TRUE(waitFor("push button", "Timeline"));
        std::string failure;
        const auto stops = walkStops(main, 40, failure);
        ASSERT_TRUE(stops) << failure;
        EXPECT_GE(stops->size(), 8U) << "the toolbar, the calendar, the day arrows and the sidebar rows are all stops";
        printStops("main window, " + theme, *stops);
    }
};
class LightMainWindowStopsDesktopTest : public MainWindowStopsTest { };
class DarkMainWindowStopsDesktopTest : public MainWindowStopsTest { };

TEST_F(LightMainWindowStopsDesktopTest, EachTabStopShowsItsMark)
{
    expectEachStopShowsItsMark("light");
}

TEST_F(DarkMainWindowStopsDesktopTest, EachTabStopShowsItsMark)
{
    expectEachStopShowsItsMark("dark");
}

// With a context's inspector open, each of the window's Tab stops shows its mark, and the read-only
// texts of the inspector, its note among them, are no stops.
class InspectorStopsDesktopTest : public MainWindowStopsTest { };

TEST_F(InspectorStopsDesktopTest, EachTabStopShowsItsMarkAndNoNoteIsAStop)
{
    const double now = Date::now().secondsSince1970();
    insertContext({ .id = 1, .name = "Writing the report", .createdAt = now - 1800, .lastActivityAt = now - 600,
        .pinned = true, .about = "Quarterly numbers" });
    insertActivity(101, 1, now - 1800, now - 600);
    value("INSERT INTO context_notes (context_id, text, created_at) VALUES (1, 'Remember the charts', "
        + std::to_string(static_cast<std::int64_t>(now - 600)) + ")");
    const std::string main = start("Quorvel");
    ASSERT_FALSE(main.empty());
    std::optional<test::AccessibleElement> row;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (auto& element : elements())
                if (element.name == "Pinned" && !element.frame.isEmpty()) // the row's pin, which a click goes through
                    row = element;
            return row.has_value();
        },
        30s))
        << "no row of the context among " << [&] {
               std::string shown;
               for (const auto& element : elements())
                   shown += element.role + " \"" + element.name + "\"; ";
               return shown;
           }();
    const QRect inWindow = area(main);
    const QPoint centre = (inWindow.contains(row->frame) ? row->frame : row->frame.translated(inWindow.topLeft())).center();
    desktop.xdotool({ "mousemove", "--sync", std::to_string(centre.x()), std::to_string(centre.y()), "click", "1" });
    ASSERT_TRUE(waitFor("label", "Remember the charts")) << "the inspector did not open with the note";
    desktop.xdotool({ "mousemove", "--sync", "0", "0" }); // no hover marks in the pictures

    std::string failure;
    const auto stops = walkStops(main, 60, failure);
    ASSERT_TRUE(stops) << failure;
    for (const auto& stop : *stops)
        EXPECT_EQ(stop.find("Remember the charts"), std::string::npos) << "the note is a stop: " << stop;
    EXPECT_TRUE(std::ranges::any_of(*stops, [](const auto& stop) { return stop.find("Copy All") != std::string::npos; }))
        << "Tab does not reach the inspector's Copy All";
    printStops("main window with the inspector", *stops);
}

} // namespace
} // namespace quorvel
