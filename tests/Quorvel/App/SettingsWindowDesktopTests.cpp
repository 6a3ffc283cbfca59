// The staged bundle's `quorvel`, copied under an identifier of its own with the helper stand-in, on
// an X display with a window manager: its settings window driven through its sidebar, buttons,
// wheel and keys as a user does, and read back as a screen reader reads it.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "Quorvel/Settings/SettingsTab.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/InstalledAppFixture.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string settingsTestIdentifier()
{
    return "co.brenlow.quorvel.settingstest" + std::to_string(::getpid());
}

class SettingsWindowDesktopTest : public test::InstalledAppFixture {
protected:
    SettingsWindowDesktopTest()
        : InstalledAppFixture(settingsTestIdentifier())
    {
    }

    // Connections to servers of the loopback address that refuse them, named "Server 1" on.
    void storeUnreachableServers(int count) const
    {
        Json list = Json::array();
        for (int index = 1; index <= count; ++index)
            list.push_back(ModelConnection { Uuid::random(), ModelKind::compatible, "Server " + std::to_string(index),
                Url::parse("http://127.0.0.1:9/v1") }
                    .json());
        settings().set(ModelConnections::connectionsKey, bytesOf(list.dump()));
    }

    // Turns the wheel down over the page until `shown` is in view in the settings window's area.
    std::optional<test::AccessibleElement> scrollDownTo(
        const QRect& view, const test::AccessibleElement& over, std::string_view role, std::string_view name) const
    {
        std::optional<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                desktop.xdotool({ "mousemove", "--sync", std::to_string(over.frame.center().x()),
                    std::to_string(view.center().y()), "click", "--repeat", "10", "5" });
                for (auto& candidate : test::showingElements({ app->pid() }))
                    if (candidate.role == role && candidate.name == name && view.contains(candidate.frame))
                        found = candidate;
                return found.has_value();
            },
            30s);
        return found;
    }

    // Starts the app over the fixture's store and opens Settings… by its shortcut; the settings
    // window's id, empty when it did not come.
    std::string openSettings()
    {
        const std::string main = startApp();
        if (main.empty())
            return main;
        std::string settings;
        test::waitUntil(
            [&] {
                desktop.xdotool({ "windowactivate", "--sync", main });
                desktop.xdotool({ "key", "ctrl+comma" });
                settings = desktop.waitForWindow({ "--name", "^General$" }, 5s);
                return !settings.empty();
            },
            60s);
        return settings;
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

    // Shows a page of the settings window by its row in the sidebar.
    void showPage(const std::string& title) const
    {
        const auto row = waitFor("list item", title);
        ASSERT_TRUE(row) << "no " << title << " in the settings' sidebar";
        click(row->frame);
        ASSERT_FALSE(desktop.waitForWindow({ "--name", "^" + title + "$" }, 30s).empty()) << title << " did not show";
    }

    // Whether a button's corners are cut round as the app's own buttons are: a pixel just inside
    // its top-left corner shows what lies around the button, while its side shows the button's fill.
    bool hasRoundCorners(const QRect& button) const
    {
        const QImage shown = screen();
        const QColor around = shown.pixelColor(button.left() - 2, button.center().y());
        const QColor corner = shown.pixelColor(button.left() + 1, button.top() + 1);
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
        };
        return near(corner, around);
    }
};

// With more projects than the page shows, the project made with the add button at the list's end
// shows whole; and as domains are added with Return one after another, the domain field, which
// keeps the keyboard, stays whole in view.
TEST_F(SettingsWindowDesktopTest, WhatTheUserMadeOrTypesIntoStaysWholeInViewAsTheListsGrow)
{
    for (int index = 1; index <= 21; ++index)
        value("INSERT INTO projects (name, about, color, icon, marks_productive, created_at, sort_order) VALUES ('Project "
            + std::to_string(index) + "', '', 'blue', 'folder.fill', 1, 0, " + std::to_string(index) + ")");
    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    const QRect view = area(settings);
    const auto inView = [&](const test::AccessibleElement& element) { return view.contains(element.frame); };

    showPage("Projects");
    const auto first = waitFor("label", "Project 1");
    ASSERT_TRUE(first);
    const auto add = scrollDownTo(view, *first, "push button", "Add Project");
    ASSERT_TRUE(add) << "the list did not scroll to its add button";
    click(add->frame);
    ASSERT_TRUE(test::waitUntil([&] { return desktop.activeWindow() != settings && !desktop.activeWindow().empty(); }, 30s))
        << "the add button opened no sheet";
    desktop.xdotool({ "type", "--delay", "10", "Brand New Project" });
    desktop.xdotool({ "key", "Return" });
    EXPECT_TRUE(waitFor("label", "Brand New Project", inView)) << "the new project is not whole in view";

    showPage("Privacy");
    const auto field = waitFor("text", "Domain");
    ASSERT_TRUE(field);
    click(field->frame);
    for (int index = 1; index <= 14; ++index) {
        const std::string domain = "site" + std::to_string(index) + ".example.org";
        desktop.xdotool({ "type", "--delay", "10", domain });
        desktop.xdotool({ "key", "Return" });
        ASSERT_TRUE(waitFor("label", domain)) << domain << " was not added";
        EXPECT_TRUE(waitFor("text", "Domain", inView)) << "after " << domain << " the domain field is not whole in view";
    }
}

// In the project sheet of Settings ▸ Projects ▸ Add Project a click anywhere on the about field,
// its frame included, gives it the keyboard, and a click on the sheet's check box leaves it there
// while Tab still reaches the box: what was typed is what the project keeps.
TEST_F(SettingsWindowDesktopTest, ClicksInTheProjectSheetLeaveTheKeyboardWhereTheUserTypes)
{
    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    showPage("Projects");
    const auto add = waitFor("push button", "Add Project");
    ASSERT_TRUE(add);
    click(add->frame);
    std::string sheet;
    ASSERT_TRUE(test::waitUntil([&] { return (sheet = desktop.activeWindow()) != settings && !sheet.empty(); }, 30s))
        << "the add button opened no sheet";
    desktop.xdotool({ "type", "--delay", "10", "Writing" }); // into the name field, which has the keyboard
    const QRect frame = area(sheet);
    // The reader may give the sheet's elements at their places inside it.
    const auto onScreen = [&](const QRect& place) { return frame.contains(place) ? place : place.translated(frame.topLeft()); };
    std::vector<test::AccessibleElement> fields;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            fields.clear();
            for (auto& element : test::showingElements({ app->pid() }))
                if (element.role == "text" && !element.frame.isEmpty() && frame.contains(onScreen(element.frame)))
                    fields.push_back(std::move(element));
            return fields.size() == 2;
        },
        30s))
        << fields.size() << " text fields in the sheet";
    std::ranges::sort(fields, [](const auto& a, const auto& b) { return a.frame.top() < b.frame.top(); });
    const QRect about = onScreen(fields.back().frame);

    click(about); // its middle
    desktop.xdotool({ "type", "--delay", "10", "Drafts" });
    click(QRect(about.left() + 1, about.top() + 1, 1, 1)); // its frame's corner
    desktop.xdotool({ "key", "ctrl+End" });
    desktop.xdotool({ "type", "--delay", "10", " of the book" });
    const auto box = waitFor("check box", "Its contexts count as productive");
    ASSERT_TRUE(box);
    click(onScreen(box->frame));
    ASSERT_TRUE(waitFor("check box", box->name, [](const auto& element) { return !element.isSelected; }))
        << "the click left the box checked";
    desktop.xdotool({ "type", "--delay", "10", " and notes" });
    // Tab from the about field reaches the box.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "Tab" });
            return std::ranges::any_of(test::showingElements({ app->pid() }),
                [&](const auto& element) { return element.name == box->name && element.isFocused; });
        },
        30s))
        << "Tab reaches no check box";

    const auto create = waitFor("push button", "Create");
    ASSERT_TRUE(create);
    click(onScreen(create->frame));
    SQLiteConnection store(home / "data" / "Quorvel" / "quorvel.sqlite");
    std::string stored;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto rows = store.query("SELECT about, marks_productive FROM projects WHERE name = 'Writing'", {},
                [](const SQLiteConnection::Row& row) { return row.string(0) + " | " + std::to_string(row.int64(1)); });
            stored = rows.empty() ? std::string("no project") : rows.front();
            return stored == "Drafts of the book and notes | 0";
        },
        30s))
        << "stored: " << stored;
}

// With more connections than the Models page shows, scrolled to its end, the page keeps its place
// while the checks of the connections end, and a connection added through the sheet shows whole.
TEST_F(SettingsWindowDesktopTest, ANewConnectionShowsWholeOnAScrolledModelsPage)
{
    constexpr int serverCount = 15;
    storeUnreachableServers(serverCount);
    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    const QRect view = area(settings);
    const auto inView = [&](const test::AccessibleElement& element) { return view.contains(element.frame); };

    showPage("Models");
    const auto first = waitFor("label", "Server 1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(scrollDownTo(view, *first, "push button", "Add Connection")) << "the page did not scroll to its end";
    // Every row is drawn again as its check ends.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto shown = test::showingElements({ app->pid() });
            return std::ranges::count_if(shown, [](const auto& element) {
                return element.role == "label" && element.name == "Unreachable";
            }) == serverCount;
        },
        60s))
        << "the connections' checks did not end";
    const auto add = waitFor("push button", "Add Connection", inView);
    ASSERT_TRUE(add) << "the page lost its place as the checks ended";
    EXPECT_TRUE(waitFor("label", "Server " + std::to_string(serverCount), inView));

    click(add->frame);
    ASSERT_TRUE(test::waitUntil([&] { return desktop.activeWindow() != settings && !desktop.activeWindow().empty(); }, 30s))
        << "Add Connection opened no sheet";
    // The sheet offers the codex tool first, which needs nothing typed.
    desktop.xdotool({ "key", "Return" });
    EXPECT_TRUE(waitFor("label", "Codex (command line)", inView)) << "the new connection is not whole in view";
}

// The privacy page's buttons and the app picker's are drawn as the app's other buttons are, and
// the picker is a sheet of the settings window, without the window manager's frame (and so
// without buttons that would minimise or maximise it); Escape closes it.
TEST_F(SettingsWindowDesktopTest, ThePrivacyPageAndTheAppPickerShowTheAppsOwnButtons)
{
    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    showPage("Privacy");
    const auto rowButton = waitFor("push button", "Show How… Accessibility");
    ASSERT_TRUE(rowButton) << "the accessibility row offers no button";
    EXPECT_TRUE(hasRoundCorners(rowButton->frame)) << "the permission row's button is square";

    const auto addApps = waitFor("push button", "Add Apps…");
    ASSERT_TRUE(addApps);
    click(addApps->frame);
    const std::string picker = windowOver(settings);
    ASSERT_FALSE(picker.empty()) << "Add Apps… opened no picker";
    EXPECT_EQ(desktop.cardinals(picker, "_NET_FRAME_EXTENTS"), (std::vector<std::uint32_t> { 0, 0, 0, 0 }))
        << "the picker has the window manager's frame";
    const auto cancel = waitFor("push button", "Cancel");
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(hasRoundCorners(cancel->frame)) << "the picker's Cancel is square";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.activeWindow() == settings; }, 30s)) << "Escape left the picker open";
}

// With the keyboard alone every page shows: the sidebar has the keyboard when the window opens,
// and its arrows go down the tabs over the section gaps; Ctrl+Tab and Ctrl+Shift+Tab go round the
// tabs from inside a page, and Shift+Tab from there comes back to the sidebar.
TEST_F(SettingsWindowDesktopTest, TheKeyboardAloneReachesEveryPage)
{
    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    ASSERT_TRUE(test::waitUntil([&] { return desktop.inputFocus() == settings; }, 30s));
    const auto title = [](SettingsTab tab) { return SettingsTabs::title(tab, AppLanguage::Resolved::english); };
    // Presses the keys until the window shows the page (a key that came while the window was busy
    // may be lost).
    const auto reach = [&](const std::string& keys, SettingsTab tab) {
        return test::waitUntil(
            [&] {
                desktop.xdotool({ "key", keys });
                return !desktop.waitForWindow({ "--name", "^" + title(tab) + "$" }, 3s).empty();
            },
            30s);
    };
    std::vector<SettingsTab> tabs;
    for (const auto& section : SettingsTabs::sections(false))
        tabs.insert(tabs.end(), section.begin(), section.end());
    ASSERT_EQ(tabs.front(), SettingsTab::general);
    for (std::size_t index = 1; index < tabs.size(); ++index)
        ASSERT_TRUE(reach("Down", tabs[index])) << "Down did not show " << title(tabs[index]);
    EXPECT_TRUE(reach("ctrl+Tab", tabs.front())) << "Ctrl+Tab did not go round to the first page";

    showPage(title(SettingsTab::privacy));
    const auto field = waitFor("text", "Domain");
    ASSERT_TRUE(field);
    click(field->frame);
    EXPECT_TRUE(reach("ctrl+Tab", SettingsTab::context)) << "Ctrl+Tab in a field did not show the next page";
    EXPECT_TRUE(reach("ctrl+shift+Tab", SettingsTab::privacy)) << "Ctrl+Shift+Tab did not show the page before";
    // Shift+Tab brings the keyboard back to the sidebar, where Up shows the page above.
    std::string focused;
    const auto sidebarHasKeyboard = [&] {
        focused.clear();
        bool inList = false;
        for (const auto& element : test::showingElements({ app->pid() }))
            if (element.isFocused) {
                focused += element.role + " '" + element.name + "'; ";
                inList = inList || element.role == "list"; // a list item reads as focused while it is current
            }
        return inList;
    };
    EXPECT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "shift+Tab" });
            return test::waitUntil(sidebarHasKeyboard, 2s);
        },
        60s))
        << "Shift+Tab from the page did not reach the sidebar; the keyboard is at " << focused;
    EXPECT_TRUE(reach("Up", SettingsTab::recording)) << "Up in the sidebar did not show the page above";
}

// Privacy ▸ Allow Access… asks as a sheet of the settings window, wherever that window is: the
// question is its transient, over its middle; a click on the settings window, the button
// pressed a second time among them, leaves the question in front with the keyboard, and Escape
// closes it.
TEST_F(SettingsWindowDesktopTest, TheCalendarQuestionIsASheetOfTheSettingsWindowThatKeepsTheKeyboard)
{
    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    // Away from the middle of the screen, where a question of no window would show.
    desktop.xdotool({ "windowmove", "--sync", settings, "120", "90" });
    ASSERT_TRUE(test::waitUntil([&] { return area(settings).x() < 300; }, 30s)) << "the settings window did not move";
    showPage("Privacy");
    const auto allow = waitFor("push button", "Allow Access… Calendars");
    ASSERT_TRUE(allow) << "the calendar row offers no Allow Access…";
    click(allow->frame);
    const std::string question = windowOver(settings);
    ASSERT_FALSE(question.empty()) << "Allow Access… asked nothing";
    EXPECT_EQ(desktop.transientFor(question), settings) << "the question belongs to no window";
    const auto centredOverSettings = [&] {
        const QRect window = area(settings);
        const QRect shown = area(question);
        // The settings window's frame: its title bar of about 20 pixels above the client area.
        return std::abs(shown.center().x() - window.center().x()) <= 2
            && std::abs(shown.center().y() - (window.center().y() - 10)) <= 3;
    };
    EXPECT_TRUE(test::waitUntil(centredOverSettings, 10s))
        << "the question at " << area(question).x() << "," << area(question).y() << ", the settings window at "
        << area(settings).x() << "," << area(settings).y();

    const auto keepsTheKeyboard = [&] { return desktop.activeWindow() == question && desktop.inputFocus() == question; };
    ASSERT_TRUE(test::waitUntil(keepsTheKeyboard, 30s)) << "the question took no keyboard";
    click(allow->frame); // the second press
    EXPECT_TRUE(test::waitUntil(keepsTheKeyboard, 30s))
        << "the press behind the question took the keyboard: " << desktop.inputFocus();
    click(area(settings).adjusted(0, 600, 0, 0)); // the page's empty end, below the question
    EXPECT_TRUE(test::waitUntil(keepsTheKeyboard, 30s))
        << "the click behind the question took the keyboard: " << desktop.inputFocus();
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.activeWindow() == settings; }, 30s)) << "Escape left the question open";
    EXPECT_TRUE(waitFor("push button", "Show How… Calendars")) << "Escape did not answer the question";
}

} // namespace
} // namespace quorvel
