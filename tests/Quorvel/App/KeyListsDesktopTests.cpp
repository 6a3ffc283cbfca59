// The staged app's lists and pickers driven from the keyboard on an X display with a window
// manager, as a user who keeps the pointer where it is while the keys walk a list.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QRect>

#include <gtest/gtest.h>

#include "tests/Quorvel/App/MainWindowDesktopFixture.hpp"
#include "tests/support/SteadyLook.hpp"

namespace quorvel {
namespace {


// Beside today's three contexts, closed contexts of three weeks ago named "Match 4" to "Match 20",
// older than the merge picker's recent list reaches, which a search for "Match" finds newest
// first: "Match 4" at the top, "Match 20" last.
class KeyListsDesktopTest : public MainWindowEditsDesktopTest {
protected:
    static constexpr std::int64_t firstMatch = 4;
    static constexpr std::int64_t lastMatch = 20;

    KeyListsDesktopTest()
    {
        const double weeksAgo = Date::now().adding(-21 * 86400).secondsSince1970();
        for (std::int64_t id = firstMatch; id <= lastMatch; ++id) {
            const double last = weeksAgo - 60.0 * static_cast<double>(id);
            insertContext({ .id = id,
                .name = "Match " + std::to_string(id),
                .status = "closed",
                .createdAt = last - 600,
                .lastActivityAt = last,
                .statusChangedAt = last });
        }
        value("PRAGMA wal_checkpoint(TRUNCATE)");
        fs::remove(storeCopy());
        copyStore(home / "data");
    }

    // The active window's place and size on the screen: x, y, width, height.
    std::map<std::string, int> geometry(const std::string& window) const
    {
        std::istringstream lines(desktop.xdotool({ "getwindowgeometry", "--shell", window }));
        std::map<std::string, int> values;
        for (std::string line; std::getline(lines, line);)
            if (const auto equals = line.find('='); equals != std::string::npos && line.substr(0, equals) != "WINDOW")
                values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        return values;
    }

    // The screen's pixels inside the window's rectangle.
    std::vector<std::uint32_t> pixelsOf(const std::string& window) const
    {
        const auto box = geometry(window);
        const PixelImage shown = screen();
        std::vector<std::uint32_t> pixels;
        for (int y = box.at("Y"); y < box.at("Y") + box.at("HEIGHT"); ++y)
            for (int x = box.at("X"); x < box.at("X") + box.at("WIDTH"); ++x)
                pixels.push_back(shown.pixel(x, y));
        return pixels;
    }

    // Waits until two looks in a row at the window agree; false when it kept changing.
    bool settled(const std::string& window) const
    {
        return test::steadyLook([&] { return pixelsOf(window); }).second;
    }

    // Selects the most recent of today's contexts and opens its merge picker with the keyboard;
    // the picker's window, empty when none came.
    std::string openMergePicker(const std::string& main) const
    {
        // The rows are read off a window that has stopped changing: one still laying out (the
        // sidebar, the inspector's column) would move a row from under the click.
        std::vector<Band> rows;
        if (!test::waitUntil([&] { return settled(main) && (rows = bars()).size() == 3; }, 30s))
            return {};
        click(rows[0].left + 6, rows[0].top + 20);
        if (!test::waitUntil([&] { return activeWindow() == main; }, 30s)
            || !untilSheet(main, [&] { desktop.xdotool({ "key", "--clearmodifiers", "ctrl+shift+m" }); }))
            return {};
        const std::string sheet = activeWindow();
        return test::waitUntil([&] { return desktop.inputFocus() == sheet; }, 30s) ? sheet : std::string();
    }
};

// With the pointer resting over the merge picker's list, Down walks the highlight one row a press
// also past the rows in view, where the list scrolls under the pointer: ten presses from the top
// highlight the eleventh row, and Return merges into that one, not into the row that came under
// the pointer.
TEST_F(KeyListsDesktopTest, DownWalksTheMergePickerPastARestingPointer)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::string sheet = openMergePicker(main);
    ASSERT_FALSE(sheet.empty()) << "Ctrl+Shift+M showed no merge picker with the keyboard";
    // The recent list holds today's two other contexts; the search's seventeen rows make the list,
    // and so the sheet, grow to the list's greatest height.
    const int recentHeight = geometry(sheet).at("HEIGHT");
    desktop.xdotool({ "type", "--delay", "10", "Match" });
    ASSERT_TRUE(test::waitUntil([&] { return geometry(sheet).at("HEIGHT") >= recentHeight + 200; }, 30s))
        << "the search showed no long list";
    ASSERT_TRUE(settled(sheet));

    // The pointer comes to rest over the middle of the list and highlights the row there; a space
    // typed in the field gives the highlight back to the top row, without a new search.
    const auto box = geometry(sheet);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(box.at("X") + box.at("WIDTH") / 2),
        std::to_string(box.at("Y") + box.at("HEIGHT") / 2) });
    desktop.xdotool({ "type", "--delay", "10", " " });
    ASSERT_TRUE(settled(sheet));
    keep("key-lists-1-merge-picker");
    for (int press = 0; press < 10; ++press)
        desktop.xdotool({ "key", "Down" });
    ASSERT_TRUE(settled(sheet));
    keep("key-lists-2-merge-picker-walked");

    const auto merged = [&] { return number("SELECT merged_into FROM contexts WHERE merged_into IS NOT NULL"); };
    desktop.xdotool({ "key", "Return" }); // chooses the highlighted row
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "Return" }); // merges once the confirmation has loaded both
            return test::waitUntil([&] { return merged().has_value(); }, 5s);
        },
        60s))
        << "no merge was stored";
    EXPECT_EQ(merged(), firstMatch + 10) << "Return merged into another row than the one ten presses down";
}

// The new-context sheet's productivity takes the keyboard: Tab from the name passes the project
// menu and reaches it, with its focus mark, and Right chooses Unproductive, which the new context
// is stored with.
TEST_F(KeyListsDesktopTest, TabAndRightMakeTheNewContextUnproductive)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s));
    ASSERT_TRUE(openNewContextSheet(main)) << "File ▸ New Context showed no sheet";
    const std::string sheet = activeWindow();
    ASSERT_TRUE(test::waitUntil([&] { return desktop.inputFocus() == sheet; }, 30s));
    desktop.xdotool({ "type", "--delay", "10", "Chosen by keys" });
    const auto typed = pixelsOf(sheet);
    desktop.xdotool({ "key", "Tab", "Tab" });
    EXPECT_TRUE(test::waitUntil([&] { return pixelsOf(sheet) != typed; }, 30s)) << "Tab showed no change";
    desktop.xdotool({ "key", "Right" });
    ASSERT_TRUE(settled(sheet));
    keep("key-lists-3-productivity");
    desktop.xdotool({ "key", "Return" });
    EXPECT_TRUE(test::waitUntil(
        [&] { return number("SELECT productivity = 'unproductive' FROM contexts WHERE name = 'Chosen by keys'") == 1; }, 30s))
        << "the context was not stored unproductive";
}

// Alt and the Context menu's letter, then one Escape: the menu closes and the keyboard is back in
// the inspector's note field, where Down and the next letter go, rather than to the menu bar,
// where Down would open the menu again.
TEST_F(KeyListsDesktopTest, OneEscapeClosesTheMenuAndGivesTheKeyboardBack)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s)) << rows.size() << " bars";
    click(rows[0].left + 6, rows[0].top + 20); // the inspector shows the context
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s));
    // The inspector's note field at the window's bottom right, and the sidebar's calendar, which
    // the Context menu covers when it opens.
    const QRect note(client.first + 1130, client.second + 800, 240, 40);
    const QRect calendar(client.first + 160, client.second + 40, 70, 110);
    const auto pixels = [&](const QRect& area) {
        const PixelImage shown = screen();
        std::vector<std::uint32_t> values;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                values.push_back(shown.pixel(x, y));
        return values;
    };
    const auto empty = pixels(note);
    click(note.center().x(), note.center().y());
    desktop.xdotool({ "type", "--delay", "10", "a" });
    ASSERT_TRUE(test::waitUntil([&] { return pixels(note) != empty; }, 30s)) << "the note field took no typing";
    const auto typed = pixels(note);
    const auto closed = pixels(calendar);

    desktop.xdotool({ "key", "alt+c" });
    ASSERT_TRUE(test::waitUntil([&] { return pixels(calendar) != closed; }, 30s)) << "Alt+C opened no menu";
    keep("key-lists-4-context-menu");
    desktop.xdotool({ "key", "Escape" });
    ASSERT_TRUE(test::waitUntil([&] { return pixels(calendar) == closed; }, 30s)) << "Escape left the menu open";
    desktop.xdotool({ "key", "Down" });
    desktop.xdotool({ "type", "--delay", "10", "b" });
    EXPECT_TRUE(test::waitUntil([&] { return pixels(note) != typed; }, 30s))
        << "the keys after Escape did not reach the note field";
    keep("key-lists-5-after-escape");
    EXPECT_EQ(pixels(calendar), closed) << "Down after Escape opened a menu";
}

} // namespace
} // namespace quorvel
