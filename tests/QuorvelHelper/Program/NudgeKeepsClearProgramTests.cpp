// The nudge card of the real helper on an X display with a window manager, a session bus with its
// accessibility bus, and a tray watcher of the test's own: where it goes at its default corner as
// windows come, move and go under it, how it is moved, and how a screen reader works it; and what
// a click on the tray item does.

#include <signal.h>

#include <algorithm>
#include <set>
#include <thread>

#include <QRect>

#include "CapturePolicy/CaptureSettings.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/QuorvelHelper/Program/HelperProgramFixture.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class NudgeProgramTest : public test::HelperProgramTest {
protected:
    NudgeProgramTest()
    {
        // The texts and symbols of the staged bundle.
        std::filesystem::create_directory_symlink(test::stagedBundle() / "share", app / "share");
        display = desktop.display();
        sessionBus = bus.address();
        // Midday, whatever the hour of the run: the contexts' two hours before now lie in today,
        // which the monitor's list and its day total show.
        moreVariables["TZ"] = test::zoneAroundNoon(Date::now());
        EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true));
        helperSettings->set("onboardingState", SettingsValue("completed"));
        // Recording on, outside flow nothing is recorded: the card shows over the open contexts.
        setRecording(true);
        helperSettings->set("recordsOutsideFlow", false);
        helperSettings->set("workScheduleEnabled", false);
        helperSettings->set(std::string(ContextSettings::Keys::nudgeWindowAlways), true);
    }

    // Open pinned contexts, the latest first.
    void openContexts(int count)
    {
        const double now = Date::now().secondsSince1970();
        for (std::int64_t id = 1; id <= count; ++id)
            insertContext({ .id = id, .name = "Context " + std::to_string(id), .createdAt = now - 7200,
                .lastActivityAt = now - 60.0 * static_cast<double>(id), .pinned = true });
    }

    // Each context was last worked on in an installed app, whose return button its row then shows.
    void workedOnInAnInstalledApp(int count)
    {
        db->run("INSERT INTO apps (id, bundle_id, name) VALUES (50, 'org.example.Editor', 'Editor')");
        const double now = Date::now().secondsSince1970();
        for (double at = now - 7200; at < now; at += 10)
            insertFrame(at, "/segments/a.mp4", 50, true);
        for (std::int64_t id = 1; id <= count; ++id)
            insertJudgment(id, now - 60.0 * static_cast<double>(id) - 30, id, true, 50);
        std::filesystem::create_directories(folder / "data" / "applications");
        test::writeFile(folder / "data" / "applications" / "org.example.Editor.desktop",
            "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n");
    }

    // The helper's windows on the screen.
    std::vector<std::string> shownWindows() const
    {
        test::Subprocess search({ { "/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(first->pid()) },
            desktop.environment(), false, true });
        std::vector<std::string> windows;
        for (auto line = search.readLine(30s); line; line = search.readLine(30s))
            windows.push_back(*line);
        search.wait(30s);
        return windows;
    }
    // The card's window on the screen, once it shows: the helper's window without a title bar;
    // empty when none came.
    std::string card() const
    {
        std::string found;
        test::waitUntil(
            [&] {
                for (const std::string& window : shownWindows()) {
                    const auto extents = desktop.cardinals(window, "_NET_FRAME_EXTENTS");
                    if (desktop.geometry(window).width > 300 && (extents.size() != 4 || extents[2] == 0))
                        found = window;
                }
                return !found.empty();
            },
            90s);
        return found;
    }
    bool cardHides() const
    {
        return test::waitUntil([&] { return shownWindows().empty(); }, 30s);
    }
    static QRect frame(const test::XvfbDesktop::Geometry& geometry)
    {
        return { geometry.x, geometry.y, geometry.width, geometry.height };
    }
    // The window's frame at the top, with the window manager's buttons.
    QRect titleBar(const std::string& window) const
    {
        const auto extents = desktop.cardinals(window, "_NET_FRAME_EXTENTS");
        const QRect client = frame(desktop.geometry(window));
        if (extents.size() != 4)
            return {};
        return { client.x() - int(extents[0]), client.y() - int(extents[2]), client.width() + int(extents[0] + extents[1]),
            int(extents[2]) };
    }
    // Waits until the card's window lies clear of every area, and stays clear over more than the
    // second after which it looks again at what it keeps clear of; the areas it covers, named.
    std::string coveredBy(const std::string& window, const std::function<std::map<std::string, QRect>()>& areas) const
    {
        std::string covered;
        const auto covering = [&] {
            covered.clear();
            const QRect shown = frame(desktop.geometry(window));
            for (const auto& [name, area] : areas())
                if (area.isEmpty() || shown.intersects(area))
                    covered += " " + name;
            return covered;
        };
        test::waitUntil(
            [&] {
                if (!covering().empty())
                    return false;
                std::this_thread::sleep_for(1500ms);
                return covering().empty();
            },
            30s);
        return covered;
    }
    std::optional<std::string> storedCorner() const
    {
        return test::HelperProgramTest::helperSettings->string(ContextSettings::Keys::nudgeWindowTopRight);
    }

    // The tray item, read by the watcher; its menu item of that label (in submenus too).
    void watchTheTray()
    {
        watcher = std::make_unique<test::Subprocess>(test::Subprocess::Options {
            { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
            { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
        ASSERT_EQ(watcher->readLine(), "ready");
    }
    std::optional<std::int64_t> trayItem(const std::string& label) const
    {
        std::optional<std::int64_t> found;
        const std::function<void(const Json&)> search = [&](const Json& node) {
            if (node.at("properties").value("label", "") == label)
                found = node.at("id").get<std::int64_t>();
            for (const Json& child : node.at("children"))
                search(child);
        };
        test::waitUntil(
            [&] {
                watcher->writeLine("read");
                const auto line = watcher->readLine(60s);
                const Json tray = line ? parseJson(*line) : Json::object();
                if (tray.value("registered", false))
                    search(tray.at("menu"));
                return found.has_value();
            },
            90s);
        return found;
    }
    // Chooses the tray menu's item; false when the menu has none of that label.
    bool choose(const std::string& label) const
    {
        const auto item = trayItem(label);
        if (!item)
            return false;
        watcher->writeLine("open " + std::to_string(*item));
        return watcher->readLine(60s).has_value();
    }

    // The helper's showing elements that assistive technology finds, once some are there.
    std::vector<test::AccessibleElement> elements(const std::function<bool(const test::AccessibleElement&)>& wanted) const
    {
        std::vector<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                found.clear();
                for (auto& element : test::showingElements({ first->pid() }))
                    if (wanted(element) && !element.frame.isEmpty())
                        found.push_back(std::move(element));
                return !found.empty();
            },
            30s);
        return found;
    }
    std::vector<test::AccessibleElement> buttonsNamed(const std::set<std::string, std::less<>>& names) const
    {
        return elements([&](const auto& element) { return element.role == "push button" && names.contains(element.name); });
    }
    bool press(const std::string& name) const
    {
        return test::doAction(
            { first->pid() }, [&](const auto& element) { return element.role == "push button" && element.name == name; },
            "Press");
    }

    test::XvfbDesktop desktop;
    test::PrivateBus bus;
    const test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
    std::unique_ptr<test::Subprocess> watcher;
};

// At its default corner the card keeps clear of the title bar and buttons of a window under it:
// when it shows after flow mode is turned on from the tray, when it shows again after a pause,
// and after a restart; the corner it stores stays the default one, and it follows the window
// as the window moves away and back.
TEST_F(NudgeProgramTest, AtItsDefaultCornerTheCardKeepsClearOfAWindowAcrossShowingsAndRestarts)
{
    openContexts(3);
    watchTheTray();
    const auto xterm = desktop.openXterm("Work", "Work", 1400, 0);
    const std::string work = std::to_string(xterm.id);
    first = startHelper();
    const auto bar = [&] { return std::map<std::string, QRect> { { "the window's title bar", titleBar(work) } }; };
    const std::string nudge = card();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";
    ASSERT_TRUE(choose("Turn On Flow Mode")) << "the tray offers no flow mode";
    EXPECT_EQ(coveredBy(nudge, bar), "") << "after flow mode came on";

    // Hidden by a pause and shown again at its resume.
    ASSERT_TRUE(choose("Until I resume"));
    ASSERT_TRUE(cardHides()) << "the pause left the card";
    ASSERT_TRUE(choose("Resume Recording"));
    ASSERT_EQ(card(), nudge) << "the card did not come back";
    EXPECT_EQ(coveredBy(nudge, bar), "") << "shown again";
    EXPECT_EQ(storedCorner(), "1908.0,12.0");

    // The window goes down, out of the card's way, and back.
    const auto atTheCorner = [&] { return desktop.geometry(nudge).y == 6; };
    desktop.xdotool({ "windowmove", "--sync", work, "1400", "500" });
    EXPECT_TRUE(test::waitUntil(atTheCorner, 30s)) << "the card did not go back up to its corner";
    desktop.xdotool({ "windowmove", "--sync", work, "1400", "0" });
    EXPECT_EQ(coveredBy(nudge, bar), "") << "with the window back";
    EXPECT_EQ(storedCorner(), "1908.0,12.0");

    first->signal(SIGTERM);
    ASSERT_EQ(first->wait(60s), 0);
    EXPECT_EQ(storedCorner(), "1908.0,12.0");
    first = startHelper();
    const std::string again = card();
    ASSERT_FALSE(again.empty()) << "no nudge came after the restart";
    EXPECT_EQ(coveredBy(again, bar), "") << "after the restart";
    desktop.xdotool({ "windowmove", "--sync", work, "1400", "500" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.geometry(again).y == 6; }, 30s))
        << "after the restart the card did not follow the window";
}

// The card at its corner keeps clear of what the context monitor under it offers: the toolbar and
// the column titles, the Return column of every row with the list's scroll bar, and the day total
// card with its legend; below the monitor where the screen has room, beside it where it has none.
TEST_F(NudgeProgramTest, AtItsDefaultCornerTheCardKeepsClearOfTheMonitorsRowsControls)
{
    openContexts(40); // more than the monitor shows: its list scrolls
    watchTheTray();
    first = startHelper();
    const std::string nudge = card();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";
    ASSERT_TRUE(choose("Context Monitor")) << "the tray offers no Context Monitor";
    const std::string monitor = desktop.waitForWindow({ "--name", "^Context Monitor$" });
    ASSERT_FALSE(monitor.empty()) << "no monitor came";

    const auto controls = [&] {
        std::map<std::string, QRect> areas { { "the monitor's title bar", titleBar(monitor) } };
        QRect table;
        const auto shown = test::showingElements({ first->pid() });
        const QRect window = frame(desktop.geometry(monitor));
        for (const auto& element : shown) {
            if (element.role == "table column header" && element.name == "Return")
                areas["the Return column's title"] = element.frame;
            if (element.role == "tree table" || element.role == "table" || element.role == "tree")
                table = table.united(element.frame);
            if (element.role == "scroll bar" && element.frame.height() > element.frame.width()
                && window.contains(element.frame) && element.frame.right() > window.right() - 30)
                areas["the list's scroll bar"] = element.frame;
            if (element.role == "push button" && element.name == "Return to where you worked on this")
                areas["a row's return button"] = areas["a row's return button"].united(element.frame);
        }
        const QRect title = areas["the Return column's title"];
        areas["the Return column"] = QRect(QPoint(title.left(), title.bottom()), QPoint(title.right(), table.bottom()));
        // Below the list at the monitor's trailing edge: the day total card, its legend's rows
        // with each kind's time and share, and its band (each some 280 wide, more than any of the
        // card's handles and less than the card).
        for (const auto& element : shown)
            if (window.contains(element.frame) && element.frame.top() > table.bottom()
                && element.frame.left() > window.right() - 300 && element.frame.width() > 200
                && element.frame.width() < 300)
                areas["the day total legend"] = areas["the day total legend"].united(element.frame);
        return areas;
    };
    for (const auto& [width, height] : { std::pair(900, 560), std::pair(900, 1000) }) {
        SCOPED_TRACE("a monitor of " + std::to_string(width) + " × " + std::to_string(height));
        desktop.xdotool({ "windowsize", "--sync", monitor, std::to_string(width), std::to_string(height) });
        desktop.xdotool({ "windowmove", "--sync", monitor, std::to_string(1920 - width - 2), "40" });
        ASSERT_FALSE(elements([](const auto& element) { return element.role == "table column header"
                                 && element.name == "Return"; }).empty())
            << "the monitor shows no Return column";
        EXPECT_EQ(coveredBy(nudge, controls), "");
    }
}

// A card the user made larger than its rows moves by a drag on the empty area under them, as by
// its header.
TEST_F(NudgeProgramTest, AResizedCardMovesByADragOnTheEmptyAreaUnderItsRows)
{
    openContexts(2);
    NumberPair::set(*helperSettings, ContextSettings::Keys::nudgeWindowSize, 400, 520);
    NumberPair::set(*helperSettings, ContextSettings::Keys::nudgeWindowTopRight, 1300, 300);
    first = startHelper();
    const std::string nudge = card();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";
    const auto before = desktop.geometry(nudge);
    // 60 points above the card's bottom: below its two rows.
    const int x = before.x + before.width / 2, y = before.y + before.height - 60;
    desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1" });
    desktop.xdotool({ "mousemove", "--sync", std::to_string(x - 50), std::to_string(y + 20) });
    desktop.xdotool({ "mousemove", "--sync", std::to_string(x - 100), std::to_string(y + 40), "mouseup", "1" });
    const auto moved = test::XvfbDesktop::Geometry { before.x - 100, before.y + 40, before.width, before.height };
    EXPECT_TRUE(test::waitUntil([&] { return desktop.geometry(nudge) == moved; }, 30s))
        << "the drag under the rows left the card at " << desktop.geometry(nudge).x << "," << desktop.geometry(nudge).y;
    EXPECT_TRUE(test::waitUntil([&] { return storedCorner() == "1200.0,340.0"; }, 30s)) << storedCorner().value_or("");
}

// A screen reader selects a row of the card, which its header's Pin then works on, and presses the
// card's own × at its top-left corner, which closes the card.
TEST_F(NudgeProgramTest, AReaderSelectsARowPinsItAndClosesTheCardByItsCross)
{
    openContexts(2);
    value("UPDATE contexts SET pinned = 0");
    first = startHelper();
    const std::string nudge = card();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";
    const auto rows = buttonsNamed({ "Context 1", "Context 2" });
    ASSERT_EQ(rows.size(), 2u) << "the card's rows are no elements a reader finds";
    ASSERT_TRUE(press("Context 2")) << "the row offers no press";
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto found = buttonsNamed({ "Context 2" });
            return !found.empty() && found.front().isSelected;
        },
        30s))
        << "the pressed row does not read as selected";
    ASSERT_TRUE(press("Pin")) << "Pin took no press";
    EXPECT_TRUE(test::waitUntil([&] { return value("SELECT pinned FROM contexts WHERE id = 2") == 1; }, 30s))
        << "Pin did not pin the selected row";
    EXPECT_EQ(value("SELECT pinned FROM contexts WHERE id = 1"), 0);

    // The × shows while the pointer is over the card.
    const auto shown = desktop.geometry(nudge);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(shown.x + shown.width / 2), std::to_string(shown.y + 20) });
    std::vector<test::AccessibleElement> closes;
    ASSERT_TRUE(test::waitUntil([&] { return (closes = buttonsNamed({ "Close" })).size() == 2; }, 30s))
        << "the card's × is no button a reader finds";
    std::ranges::sort(closes, {}, [](const auto& element) { return element.frame.x(); });
    EXPECT_LT((closes.front().frame.center() - QPoint(shown.x + 10, shown.y + 10)).manhattanLength(), 12)
        << "the leftmost Close is not the × at the card's corner";
    ASSERT_TRUE(test::doAction(
        { first->pid() },
        [&](const auto& element) { return element.role == "push button" && element.frame == closes.front().frame; }, "Press"))
        << "the × offers no press";
    EXPECT_TRUE(cardHides()) << "the × did not close the card";
}

// A reader finds the card's rows that its list shows, and not those scrolled out of view: scrolled
// to its end by the wheel, the list shows its last row to the reader and no longer its first. A
// row's pin mark and its return button read as showing only while its row does.
TEST_F(NudgeProgramTest, AReaderFindsOnlyTheRowsTheCardsListShows)
{
    constexpr int count = 12;
    openContexts(count);
    workedOnInAnInstalledApp(count);
    NumberPair::set(*helperSettings, ContextSettings::Keys::nudgeWindowSize, 400, 300);
    first = startHelper();
    const std::string nudge = card();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";
    std::set<std::string, std::less<>> names;
    for (int id = 1; id <= count; ++id)
        names.insert("Context " + std::to_string(id));
    const auto shownRows = [&] {
        std::set<std::string> shown;
        for (const auto& row : buttonsNamed(names))
            shown.insert(row.name);
        return shown;
    };
    // The pin marks and return buttons that read as showing beside no row that does, by where they are.
    const auto marksOutsideTheShownRows = [&] {
        const auto rows = buttonsNamed(names);
        std::vector<std::string> outside;
        for (const auto& mark : test::showingElements({ first->pid() }))
            if (((mark.role == "label" && mark.name == "Pinned")
                    || (mark.role == "push button" && mark.name == "Return to where you worked on this"))
                && std::ranges::none_of(rows, [&](const auto& row) {
                       return row.frame.top() <= mark.frame.center().y() && mark.frame.center().y() <= row.frame.bottom();
                   }))
                outside.push_back(mark.name + " at " + std::to_string(mark.frame.y()));
        return outside;
    };
    const auto returnButtons = [&] {
        return std::ranges::count_if(test::showingElements({ first->pid() }), [](const auto& element) {
            return element.role == "push button" && element.name == "Return to where you worked on this";
        });
    };
    std::set<std::string> shown;
    // The latest context first: the list starts at Context 1.
    ASSERT_TRUE(test::waitUntil([&] { return (shown = shownRows()).contains("Context 1"); }, 30s))
        << "the card's first row is no element a reader finds";
    EXPECT_LT(shown.size(), static_cast<std::size_t>(count)) << "the rows scrolled out of the list read as showing";
    EXPECT_FALSE(shown.contains("Context " + std::to_string(count))) << "the last row reads as showing at the start";
    EXPECT_GT(returnButtons(), 0) << "the rows show no return button";
    EXPECT_EQ(marksOutsideTheShownRows(), std::vector<std::string>())
        << "pin marks or return buttons of rows out of view read as showing";

    const auto area = desktop.geometry(nudge);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(area.x + area.width / 2),
        std::to_string(area.y + area.height / 2) });
    const std::string last = "Context " + std::to_string(count);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "click", "--repeat", "5", "5" });
            shown = shownRows();
            return shown.contains(last) && !shown.contains("Context 1");
        },
        30s))
        << "scrolled to its end, the list's rows read as " << shown.size() << " showing, the last "
        << (shown.contains(last) ? "among them" : "not") << ", the first " << (shown.contains("Context 1") ? "too" : "not");
    EXPECT_EQ(marksOutsideTheShownRows(), std::vector<std::string>())
        << "scrolled to its end, pin marks or return buttons of rows out of view read as showing";
}

// A click on the tray item drops its menu, as the desktop's click on it does: the desktop opens
// the menu of an item that says it is one, and the helper opens it at the pointer when the desktop
// activates the item instead.
TEST_F(NudgeProgramTest, AClickOnTheTrayItemDropsItsMenu)
{
    watchTheTray();
    CaptureSettings::setRecordingPausedUntil(*helperSettings, RecordingPause::indefiniteDate);
    first = startHelper();
    ASSERT_TRUE(trayItem("Quit")) << "the tray item has no menu";
    const auto before = shownWindows(); // none while recording pauses
    desktop.xdotool({ "mousemove", "--sync", "1900", "8" });
    watcher->writeLine("click 1900 8");
    const auto answer = watcher->readLine(60s);
    ASSERT_TRUE(answer) << "the click was not answered";
    if (parseJson(*answer).value("clicked", "") == "menu")
        return; // the desktop drops the menu itself
    std::string menu;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const std::string& window : shownWindows())
                if (std::ranges::find(before, window) == before.end())
                    menu = window;
            return !menu.empty();
        },
        30s))
        << "the click dropped no menu";
    const QRect dropped = frame(desktop.geometry(menu));
    EXPECT_TRUE(dropped.adjusted(-2, -2, 2, 2).contains(QPoint(1900, 8)) || dropped.right() >= 1900 - 2)
        << "the menu is not at the pointer";
    EXPECT_GT(dropped.height(), 100) << "the menu holds no items";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return shownWindows() == before; }, 30s)) << "Escape left the menu open";
}

} // namespace
} // namespace quorvel
