// The staged bundle's `quorvel`, copied under an identifier of its own with the helper stand-in, on
// an X display with a window manager, read over the accessibility bus as a screen reader reads it:
// the timetable's rows and the items of an open menu are there, with their names in the user's
// language, and a row's menu opens from the keyboard.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/SettingsValue.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/MainWindowDesktopFixture.hpp"
#include "tests/support/ScopedEnvironment.hpp"

namespace quorvel {
namespace {

class MenusOnTheBusDesktopTest : public MainWindowEditsDesktopTest {
protected:
    MenusOnTheBusDesktopTest() { EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); }

    std::vector<test::AccessibleElement> elements() const { return test::showingElements({ app->pid() }); }

    // The showing element of that role and name once one shows; none after 30 s.
    std::optional<test::AccessibleElement> waitFor(const std::string& role, const std::string& name,
        const std::function<bool(const test::AccessibleElement&)>& holds = {}) const
    {
        std::optional<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                for (auto& element : elements())
                    if (element.role == role && element.name == name && (!holds || holds(element))) {
                        found = std::move(element);
                        return true;
                    }
                return false;
            },
            30s);
        return found;
    }

    // Whether a menu item of that name shows among `elements` within 30 s.
    static bool showsMenuItem(const std::function<std::vector<test::AccessibleElement>()>& elements, const std::string& name)
    {
        return test::waitUntil(
            [&] {
                return std::ranges::any_of(elements(),
                    [&](const auto& element) { return element.role == "menu item" && element.name == name; });
            },
            30s);
    }

    // The items of the pop-up menu just opened, found as a screen reader finds them: through the
    // one with the focus.
    std::function<std::vector<test::AccessibleElement>()> openMenuItems(test::FocusFollower& focus) const
    {
        return [this, &focus] {
            auto items = focus.focusedSiblings({ app->pid() });
            if (items.empty())
                desktop.xdotool({ "key", "Down" }); // makes the open menu's first item the current one
            return items;
        };
    }

    const test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
};

// Each row of the timetable is a button named by its context, selected while the context is;
// pressing it selects the context, and Shift+F10 on it opens the row's menu, whose items a screen
// reader reads.
TEST_F(MenusOnTheBusDesktopTest, TheTimetablesRowsAreButtonsWhoseMenuOpensFromTheKeyboard)
{
    ASSERT_FALSE(startApp().empty());
    for (const char* name : { "Context 1", "Context 2", "Context 3" }) {
        const auto row = waitFor("push button", name);
        ASSERT_TRUE(row) << "no row of the timetable reads " << name;
        EXPECT_GE(row->frame.left(), nameColumnLeft() - 1) << name << " stands outside the name column";
    }

    const auto isRow = [](const std::string& name) {
        return [name](const test::AccessibleElement& element) {
            return element.role == "push button" && element.name == name;
        };
    };
    ASSERT_TRUE(test::doAction({ app->pid() }, isRow("Context 2"), "Press"));
    EXPECT_TRUE(waitFor("push button", "Context 2", [](const auto& row) { return row.isSelected; }))
        << "pressing the row did not select its context";

    ASSERT_TRUE(test::doAction({ app->pid() }, isRow("Context 1"), "SetFocus"));
    ASSERT_TRUE(waitFor("push button", "Context 1", [](const auto& row) { return row.isFocused; }));
    // The menu, a pop-up, is found as a screen reader finds it: through its item with the focus.
    test::FocusFollower focus;
    desktop.xdotool({ "key", "shift+F10" });
    const auto menu = openMenuItems(focus);
    EXPECT_TRUE(showsMenuItem(menu, "Rename…"))
        << "the row's menu reads no Rename…";
    EXPECT_TRUE(waitFor("push button", "Context 1", [](const auto& row) { return row.isSelected; }))
        << "the row's menu opened for another context";
}

// With recording on, Tab reaches the flow bar's button, and there the Menu key opens the bar's
// display menu, as a right-click on the bar does.
TEST_F(MenusOnTheBusDesktopTest, TabReachesTheFlowBarWhoseDisplayMenuOpensFromTheKeyboard)
{
    appSettings().set("recordingEnabled", SettingsValue(true));
    appSettings().set("workScheduleEnabled", SettingsValue(false)); // flow stays off
    // The stand-in reports both permissions, as a helper does: no permission gate.
    UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), editsIdentifier() + ".helper")
        .set("helperAccessibilityGranted", SettingsValue(true));
    const std::string window = startApp();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitFor("push button", "Context 1"));
    const std::string flowButton = "Turn On Flow Mode";
    desktop.xdotool({ "windowactivate", "--sync", window });
    const auto focused = [&]() -> std::optional<test::AccessibleElement> {
        for (auto& element : elements())
            if (element.isFocused)
                return element;
        return std::nullopt;
    };
    // Tab by Tab, each time once the keyboard has gone on to the next stop.
    std::vector<std::string> walked;
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab) {
        const auto before = focused();
        desktop.xdotool({ "key", "Tab" });
        std::optional<test::AccessibleElement> now;
        test::waitUntil([&] { return (now = focused()) && (!before || now->frame != before->frame || now->name != before->name); },
            10s);
        walked.push_back(now ? now->role + " " + now->name : "(none)");
        reached = now && now->role == "push button" && now->name == flowButton;
    }
    std::string path;
    for (const auto& stop : walked)
        path += "\n  " + stop;
    ASSERT_TRUE(reached) << "Tab never reaches the flow bar's " << flowButton << "; its stops:" << path;

    test::FocusFollower focus;
    desktop.xdotool({ "key", "Menu" });
    const auto menu = openMenuItems(focus);
    EXPECT_TRUE(showsMenuItem(menu, "Productive Time Today")) << "the Menu key opened no display menu at the flow bar";
    keep("flow-bar-keyboard-menu");
}

// The menu bar's File menu, once open, reads its items in the user's language.
TEST_F(MenusOnTheBusDesktopTest, AnOpenMenuBarMenuReadsItsItems)
{
    ASSERT_FALSE(startApp().empty());
    ASSERT_TRUE(waitFor("push button", "Context 1"));
    openMenu(1); // File
    EXPECT_TRUE(showsMenuItem([&] { return elements(); }, "New Context"))
        << "the open File menu's items are not on the bus";
}

} // namespace
} // namespace quorvel
