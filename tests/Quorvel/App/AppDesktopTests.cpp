// The staged bundle's `quorvel` on an X display with a window manager, a session bus and
// folders of its own, over a store the test prepared: as staged, with its helper, and copied under
// an identifier of its own with the helper stand-in, where a user's edits are driven through the
// window's menus, toolbar, drag and row menu.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "CapturePolicy/WorkSchedule.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Desktop/IconTheme.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"
#include "Quorvel/MainWindow/ContentView.hpp"
#include "Quorvel/MainWindow/ContentViewWidget.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/MainWindowDesktopFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/AwayServicesMock.hpp"
#include "tests/support/BundleTurn.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/ShiftedClock.hpp"
#include "tests/support/StoreLock.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AppDesktopTest : public ThreeContextsToday {
protected:
    AppDesktopTest()
    {
        copyStore(home / "data");
        // A user past the first run: the main window comes at once.
        UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel")
            .set(OnboardingFlow::stateKey, std::string("completed"));
    }

    ~AppDesktopTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGTERM);
        // Gone before the next test's turn, so that its helper finds the single-instance lock free.
        EXPECT_TRUE(test::waitUntil([] { return helpers().here.empty(); }, std::chrono::seconds(60)))
            << "the bundle's helper did not end";
    }

    static fs::path bundle() { return test::stagedBundle(); }
    static AppChannel::RunningApplications helpers()
    {
        return AppChannel::runningApplications("co.brenlow.quorvel.helper", bundle() / "helper" / "Quorvel Helper");
    }

    // Waits for the app's window, puts it at the screen's top left at 1400 × 900 and moves the
    // pointer away from it. False when no window came.
    bool placeWindow() const
    {
        const std::string window
            = desktop.xdotool({ "search", "--sync", "--onlyvisible", "--class", "co.brenlow.quorvel" });
        if (window.empty())
            return false;
        const std::string id = window.substr(0, window.find('\n'));
        desktop.xdotool({ "windowsize", "--sync", id, "1400", "900" });
        desktop.xdotool({ "windowmove", "--sync", id, "0", "0" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
        return true;
    }

    std::map<std::string, std::optional<std::string>> environment() const
    {
        return { { "QT_QPA_PLATFORM", "xcb" }, { "TZ", zone }, { "DBUS_SESSION_BUS_ADDRESS", bus.address() },
            { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
            { "XDG_CACHE_HOME", (home / "cache").string() }, { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
            // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes
            // desktop tests).
            { "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0" } };
    }

    test::BundleTurn turn { bundle() }; // first, so that it ends last
    const std::string zone = test::zoneAroundNoon(Date::now());
    test::TemporaryDirectory homeFolder;
    fs::path home = homeFolder.path();
    test::XvfbDesktop desktop;
    test::PrivateBus bus;
};

TEST_F(AppDesktopTest, TheBundleRunsItsHelperAndShowsTheDaysBars)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    // The app starts its helper at launch; a generous deadline keeps a loaded machine from
    // failing the test (the start-up time is no goal of this test).
    EXPECT_TRUE(test::waitUntil([] { return !helpers().here.empty(); }, std::chrono::seconds(30)))
        << "the bundle's helper is not running";

    ASSERT_TRUE(placeWindow());

    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    // The bars of the three rows, the most recent context on top: each bar starts left of the
    // one above, as the contexts' times come one after the other.
    std::vector<Band> bars;
    const bool shown = test::waitUntil(
        [&] {
            bars = rowBars(capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }));
            return bars.size() == 3;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(shown) << "found " << bars.size() << " bars";
    EXPECT_GT(bars[0].left, bars[1].left);
    EXPECT_GT(bars[1].left, bars[2].left);
}

// Where the pixels close to the system red lie inside an area: their bounding box, empty if none.
struct Area {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int count = 0;

    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

Area redPixels(const PixelImage& image, int x0, int y0, int x1, int y1)
{
    Area area { x1, y1, -1, -1, 0 };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t pixel = image.pixel(x, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (r > 200 && g < 100 && b < 100) {
                area = { std::min(area.left, x), std::min(area.top, y), std::max(area.right, x),
                    std::max(area.bottom, y), area.count + 1 };
            }
        }
    }
    return area;
}

TEST_F(AppDesktopTest, TheMonthCalendarPicksTheDayAndTheActivityStripTheContext)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    const auto screen = [&] { return capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }); };
    const auto click = [&](int x, int y) {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    };

    // Today is selected: a red circle in the sidebar's calendar, and the day's three rows.
    Area today;
    std::vector<Band> bars;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const PixelImage image = screen();
            today = redPixels(image, 0, 0, 250, 500);
            bars = rowBars(image);
            return today.count > 200 && bars.size() == 3;
        },
        std::chrono::seconds(30)))
        << "today's circle: " << today.count << " red pixels, " << bars.size() << " bars";

    // A neighbouring day of the same month (tomorrow, or yesterday on a month's last day) has
    // nothing to show.
    const AppCalendar calendar("en_US", zone);
    const Date now = Date::now();
    const Date tomorrow = calendar.adding(AppCalendar::Component::day, 1, now);
    const bool forward = calendar.component(AppCalendar::Component::month, tomorrow)
        == calendar.component(AppCalendar::Component::month, now);
    const Date other = forward ? tomorrow : calendar.adding(AppCalendar::Component::day, -1, now);
    const int fromColumn = calendar.component(AppCalendar::Component::weekday, now) - 1;
    const int toColumn = calendar.component(AppCalendar::Component::weekday, other) - 1;
    const int rows = forward ? (toColumn < fromColumn ? 1 : 0) : (toColumn > fromColumn ? -1 : 0);
    click(today.centreX() + static_cast<int>((toColumn - fromColumn) * (240.0 - 24) / 7), today.centreY() + 26 * rows);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const PixelImage image = screen();
            return redPixels(image, 0, 0, 250, 500).count < today.count / 2 && rowBars(image).empty();
        },
        std::chrono::seconds(30)))
        << "the calendar's click did not show the other day";
    click(today.centreX(), today.centreY());
    ASSERT_TRUE(test::waitUntil([&] { return rowBars(screen()).size() == 3; }, std::chrono::seconds(30)))
        << "today did not come back";

    // The activity strip: the upper and the lower lane form one band 16 pixels high above the
    // rows; its leftmost activity is the earliest context's, drawn in the lowest row. A click on
    // it selects that context, whose name is then drawn in the selected style; the other names
    // stay as they were. The names are taken once the rows have settled (their icons load late).
    PixelImage before = screen();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const PixelImage next = screen();
            const bool settled = rowBars(next).size() == 3 && rowNames(next, rowBars(next)) == rowNames(before, rowBars(next));
            before = next;
            return settled;
        },
        std::chrono::seconds(30)));
    bars = rowBars(before);
    std::optional<Band> strip;
    for (const auto& band : colouredBands(before, 530, 0, 1400, bars.front().top - 5))
        if (band.bottom - band.top >= 12 && band.bottom - band.top <= 20)
            strip = band;
    ASSERT_TRUE(strip) << "no activity strip above the rows";
    click(strip->left + 4, strip->top + 3);
    const auto shown = rowNames(before, bars);
    std::vector<std::vector<std::uint32_t>> current;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            current = rowNames(screen(), bars);
            return current[2] != shown[2];
        },
        std::chrono::seconds(30)))
        << "the earliest context's name did not change to the selected style";
    EXPECT_EQ(current[0], shown[0]);
    EXPECT_EQ(current[1], shown[1]);
}

// A new system time zone reaches the running app: the sidebar calendar's today moves to the day
// it is in the new zone. The app runs in a mount namespace of its own, over a copy-on-write /etc,
// so that the /etc/localtime link it watches changes for it alone.
TEST_F(AppDesktopTest, ANewSystemTimeZoneMovesTodayInTheMonthCalendar)
{
    const fs::path unshare = "/usr/bin/unshare";
    const fs::path nsenter = "/usr/bin/nsenter";
    if (!fs::exists(unshare) || !fs::exists(nsenter)
        || test::Subprocess::run({ .arguments = { unshare.string(), "--mount", "/bin/true" } }) != 0)
        GTEST_SKIP() << "only root can give the app a mount namespace, and so a time zone, of its own";
    const fs::path overlay = home / "etc-overlay";
    fs::create_directories(overlay / "upper");
    fs::create_directories(overlay / "work");
    const auto zoneLink = [](const std::string& zone) {
        return "ln -sfn /usr/share/zoneinfo/" + zone + " /etc/localtime";
    };
    // Twelve hours behind UTC, then 23 or 25 hours ahead of that: the second zone's day is the
    // next one, which the month's grid always shows (its last row holds the next month's first
    // days), and it starts at another instant.
    const std::string ahead
        = AppCalendar("en_US", "Etc/GMT+12").component(AppCalendar::Component::hour, Date::now()) >= 1 ? "Etc/GMT-11"
                                                                                                       : "Etc/GMT-13";
    const std::string script = "mount -t overlay overlay -o lowerdir=/etc,upperdir=" + (overlay / "upper").string()
        + ",workdir=" + (overlay / "work").string() + " /etc && " + zoneLink("Etc/GMT+12") + " && exec \"$0\"";
    auto variables = environment();
    variables["TZ"] = std::nullopt; // the system's zone, from /etc/localtime
    auto app = desktop.start({ unshare.string(), "--mount", "--propagation", "private", "/bin/sh", "-c", script,
                                 (bundle() / "bin" / "quorvel").string() },
        variables);
    ASSERT_TRUE(placeWindow());
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    const auto screen = [&] { return capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }); };

    Area today;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            today = redPixels(screen(), 0, 0, 250, 500);
            return today.count > 200;
        },
        std::chrono::seconds(30)))
        << "no circle on today in the calendar: " << today.count << " red pixels";
    keepScreen(screen(), "zone-1-behind");

    ASSERT_EQ(test::Subprocess::run({ .arguments
                  = { nsenter.string(), "--mount", "--target", std::to_string(app->pid()), "/bin/sh", "-c", zoneLink(ahead) } }),
        0);
    Area moved;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            moved = redPixels(screen(), 0, 0, 250, 500);
            return moved.count > 20
                && std::abs(moved.centreX() - today.centreX()) + std::abs(moved.centreY() - today.centreY()) > 15;
        },
        std::chrono::seconds(30)))
        << "today's red stayed at (" << today.centreX() << ", " << today.centreY() << "): now at (" << moved.centreX()
        << ", " << moved.centreY() << "), " << moved.count << " pixels";
    keepScreen(screen(), "zone-2-ahead");
}

// The latest context belongs to a project: its row shows the project's badge under its name, once
// the app has loaded its projects.
TEST_F(AppDesktopTest, ARowShowsItsContextsProject)
{
    {
        SQLiteConnection copy(home / "data" / "Quorvel" / "quorvel.sqlite");
        copy.run("INSERT INTO projects (id, name, color, icon, created_at) VALUES (7, 'Launch', 'pink', 'star.fill', 0)");
        copy.run("UPDATE contexts SET project_id = 7 WHERE id = 3");
    }
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    const Rgba pink = SystemColors::projectColor(ProjectColor::pink);
    std::vector<Band> bars;
    PixelImage picture;
    // The name column beside the top row, the latest context's.
    const auto badge = [&] {
        picture = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
        bars = rowBars(picture);
        if (bars.size() != 3)
            return false;
        const QRect names(250, bars.front().top, 230, bars.front().bottom - bars.front().top);
        return test::holds(qtImage(picture), names, QColor(pink.red, pink.green, pink.blue), 6);
    };
    EXPECT_TRUE(test::waitUntil(badge, 30s)) << bars.size() << " rows";
    keepScreen(picture, "row-project");
    const QRect otherNames(250, bars.back().top, 230, bars.back().bottom - bars.back().top);
    EXPECT_FALSE(test::holds(qtImage(picture), otherNames, QColor(pink.red, pink.green, pink.blue), 6));
}

// Another program holds the store locked while a note is saved, and Escape closes its editor and
// Edit opens it again: the text comes back into the editor with the line under the note (the
// typing is not lost), and is saved once the lock has gone. The store gives up after 5 s, which a
// busy machine may take to get through Escape and Edit: then the refused text opened the closed
// editor itself, and Edit opens it again as it is.
TEST_F(AppDesktopTest, ANoteSaveTheBusyStoreRefusedComesBackWithItsLineAndNeverOverANewerSave)
{
    const fs::path storeCopy = home / "data" / "Quorvel" / "quorvel.sqlite";
    std::int64_t note = 0;
    {
        SQLiteConnection copy(storeCopy);
        copy.run("INSERT INTO context_notes (context_id, text, created_at, agent) VALUES (3, 'First thought', ?, NULL)",
            { static_cast<std::int64_t>(Date::now().secondsSince1970() - 600) * 1000 });
        note = copy.lastInsertRowID();
    }
    const auto storedText = [&] {
        SQLiteConnection copy(storeCopy);
        const auto texts = copy.query("SELECT text FROM context_notes WHERE id = ?", { note },
            [](const SQLiteConnection::Row& row) { return row.string(0); });
        return texts.empty() ? std::string() : texts.front();
    };
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    const auto screen = [&] { return capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }); };
    const auto key = [&](const char* keys) { desktop.xdotool({ "key", "--clearmodifiers", keys }); };
    // The latest context, on top, into the inspector at the window's right; clicked again while
    // its note's card does not show (a row still moving as the timetable settles takes no click).
    const auto selectLatest = [&] {
        std::vector<Band> bars;
        for (const auto& band : colouredBands(screen(), 530, 250, 1100, 900))
            if (band.bottom - band.top >= 30)
                bars.push_back(band);
        if (bars.size() == 3) {
            desktop.xdotool({ "mousemove", "--sync", std::to_string(bars[0].left + 10),
                std::to_string((bars[0].top + bars[0].bottom) / 2), "click", "1" });
        }
    };
    // The note's card: the rows of the inspector's column drawn in the cards' grey.
    const auto cardRows = [](const PixelImage& image) {
        Band card { 0, -1, 0 };
        for (int y = 150; y < 800; ++y) {
            const std::uint32_t pixel = image.pixel(1135, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            const bool grey = std::abs(r - 237) <= 3 && std::abs(g - 237) <= 3 && std::abs(b - 238) <= 3;
            if (grey && card.bottom == y - 1)
                card.bottom = y;
            else if (grey && card.bottom - card.top < 40)
                card = { y, y, 0 };
        }
        return card.bottom - card.top >= 40 ? std::optional(card) : std::nullopt;
    };
    std::optional<Band> card;
    auto clicked = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    const bool shown = test::waitUntil(
        [&] {
            if ((card = cardRows(screen())))
                return true;
            if (std::chrono::steady_clock::now() - clicked > std::chrono::seconds(3)) {
                selectLatest();
                clicked = std::chrono::steady_clock::now();
            }
            return false;
        },
        std::chrono::seconds(60));
    if (!shown) {
        keepScreen(screen(), "note-0-no-card");
        FAIL() << "no note card in the inspector";
    }
    const auto errorLine = [](const PixelImage& image) { return redPixels(image, 1110, 150, 1390, 800).count; };
    // Edit from the card's menu, asked for on the card's stamp (the editor's text, where the note's
    // text was, has a menu of its own), once the menu shows (a window of the app beside those it
    // showed before): the card grows by the editor's buttons, and the cursor lands at the end of
    // the note's text. While a refusal of the store may come, a card that shows the line when Edit
    // is asked for holds the editor the refused text opened: Edit opens it again, as it is, once the
    // menu has gone.
    const int stamp = card->top + 10;
    const auto windows = [&] { return desktop.xdotool({ "search", "--onlyvisible", "--class", "co.brenlow.quorvel" }); };
    const auto edit = [&](bool refusalMayCome = false) {
        const PixelImage picture = screen();
        const auto before = cardRows(picture);
        const bool opened = refusalMayCome && errorLine(picture) > 20;
        const std::string shownWindows = windows();
        // From elsewhere: a synced move to where the pointer is already would wait for a move.
        desktop.xdotool({ "mousemove", "1900", "1070" });
        desktop.xdotool({ "mousemove", "--sync", "1240", std::to_string(stamp), "click", "3" });
        if (!before || !test::waitUntil([&] { return windows() != shownWindows; }, std::chrono::seconds(10)))
            return false;
        key("Down");
        key("Return");
        return test::waitUntil(
            [&] {
                if (opened)
                    return windows() == shownWindows;
                const auto editing = cardRows(screen());
                return editing && editing->bottom > before->bottom + 15;
            },
            std::chrono::seconds(10));
    };
    // Saved, the editor goes once the app has the store's answer, a while after the store holds the
    // text: the card shrinks by the editor's buttons.
    const auto editorGone = [&](const std::optional<Band>& editing) {
        return editing && test::waitUntil([&] {
            const auto shown = cardRows(screen());
            return shown && shown->bottom < editing->bottom - 15;
        },
            std::chrono::seconds(20));
    };
    // The editor's text, as the clipboard takes it from the editor (the selection then dropped).
    const auto editorText = [&] {
        std::string text;
        key("ctrl+a");
        key("ctrl+c");
        test::waitUntil(
            [&] {
                test::Subprocess xclip(
                    { { "/usr/bin/xclip", "-selection", "clipboard", "-o" }, desktop.environment(), false, true });
                text = xclip.readToEnd(std::chrono::seconds(30));
                return xclip.wait(std::chrono::seconds(30)) == 0 && text.starts_with("First thought");
            },
            std::chrono::seconds(20));
        key("ctrl+End");
        return text;
    };
    ASSERT_TRUE(edit()) << "no editor";
    desktop.xdotool({ "type", "--delay", "10", ", typed while busy" });
    keepScreen(screen(), "note-1-typed");

    test::StoreLock lock(storeCopy);
    lock.hold();
    key("ctrl+Return");
    key("Escape"); // before the store gives up
    keepScreen(screen(), "note-2-escaped");
    // Opened again, on the stored text while the store still waits.
    ASSERT_TRUE(edit(true)) << "no editor the second time";
    ASSERT_TRUE(test::waitUntil([&] { return errorLine(screen()) > 20; }, std::chrono::seconds(20)))
        << "no line under the note";
    keepScreen(screen(), "note-3-refused");

    const auto refusedCard = cardRows(screen());
    lock.release();
    key("ctrl+Return"); // saves the note being edited
    EXPECT_TRUE(test::waitUntil([&] { return storedText() == "First thought, typed while busy"; }, std::chrono::seconds(20)))
        << "stored: " << storedText();
    ASSERT_TRUE(editorGone(refusedCard)) << "the editor stayed after the save";
    EXPECT_TRUE(test::waitUntil([&] { return errorLine(screen()) == 0; }, std::chrono::seconds(20)));
    keepScreen(screen(), "note-4-saved");

    // Refused while other text is typed into the note opened again, and that text saved once the
    // store is free: the refused text waits beside it with its line, and the next Edit shows
    // both, which a save keeps.
    const std::string saved = storedText();
    ASSERT_TRUE(edit()) << "no editor the third time";
    desktop.xdotool({ "type", "--delay", "10", ", first" });
    lock.hold();
    key("ctrl+Return");
    key("Escape");
    ASSERT_TRUE(edit(true)) << "no editor the fourth time";
    desktop.xdotool({ "type", "--delay", "10", ", second" });
    const std::string typed = editorText();
    if (typed == saved + ", first, second") {
        // The store gave up before the second text was typed: the refused text came into the
        // editor, which showed the stored text still, and the typing went on after it; the line
        // went with that typing, and a save keeps both.
        keepScreen(screen(), "note-5-refused-first");
        EXPECT_TRUE(test::waitUntil([&] { return errorLine(screen()) == 0; }, std::chrono::seconds(20)))
            << "the line stayed over the typing";
        lock.release();
        key("ctrl+Return");
        EXPECT_TRUE(test::waitUntil([&] { return storedText() == typed; }, std::chrono::seconds(20)))
            << "stored: " << storedText();
        EXPECT_TRUE(test::waitUntil([&] { return errorLine(screen()) == 0; }, std::chrono::seconds(20)));
        keepScreen(screen(), "note-6-saved-after-refused");
        return;
    }
    ASSERT_EQ(typed, saved + ", second") << "the editor holds neither the typing nor the refused text before it";
    ASSERT_TRUE(test::waitUntil([&] { return errorLine(screen()) > 20; }, std::chrono::seconds(20)))
        << "no line under the note";
    keepScreen(screen(), "note-5-refused-beside");
    lock.release();
    const auto besideCard = cardRows(screen());
    key("ctrl+Return");
    EXPECT_TRUE(test::waitUntil([&] { return storedText() == saved + ", second"; }, std::chrono::seconds(20)))
        << "stored: " << storedText();
    ASSERT_TRUE(editorGone(besideCard)) << "the editor stayed after the save";
    EXPECT_GT(errorLine(screen()), 20) << "the refused text waits without its line";
    keepScreen(screen(), "note-6-saved-beside");
    // Escape in the editor that shows both leaves them waiting as before, with their line.
    const auto waiting = cardRows(screen());
    ASSERT_TRUE(waiting && edit()) << "no editor with both texts";
    key("Escape");
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto shown = cardRows(screen());
            return shown && shown->bottom <= waiting->bottom;
        },
        std::chrono::seconds(10)))
        << "the editor stayed";
    EXPECT_GT(errorLine(screen()), 20) << "the refused text went with Escape";
    EXPECT_EQ(storedText(), saved + ", second");
    ASSERT_TRUE(edit()) << "no editor with both texts after Escape";
    keepScreen(screen(), "note-7-both");
    key("ctrl+Return");
    EXPECT_TRUE(test::waitUntil(
        [&] { return storedText() == saved + ", first\n\n" + saved + ", second"; }, std::chrono::seconds(20)))
        << "stored: " << storedText();
    EXPECT_TRUE(test::waitUntil([&] { return errorLine(screen()) == 0; }, std::chrono::seconds(20)));
    keepScreen(screen(), "note-8-both-saved");
}

TEST_F(AppDesktopTest, TheWindowSaysSoWhileTheHelperCannotRecordForWantOfRoom)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    // The helper's settings, which the helper writes and the app follows.
    UserDefaults helper(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel.helper");
    // Once the helper has told its permissions, its start is over, with whatever an earlier
    // helper left cleared.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            helper.synchronize();
            return helper.object("helperScreenRecordingGranted").has_value();
        },
        std::chrono::seconds(60)));

    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    // Pixels of the banner's tint in the window's upper part.
    PixelImage image;
    const auto tinted = [&] {
        image = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
        int count = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 1400; ++x) {
                const std::uint32_t pixel = image.pixel(x, y);
                const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                count += std::abs(r - 255) <= 3 && std::abs(g - 232) <= 3 && std::abs(b - 204) <= 3;
            }
        return count;
    };
    const int before = tinted();
    // The helper tells it at each tick while the disk is full: a helper that the app started anew
    // meanwhile, which clears what an earlier one left, is told again.
    const auto tell = [&] {
        helper.synchronize();
        if (helper.string("recordingProblem") != "diskFull")
            helper.set("recordingProblem", std::string("diskFull"));
    };
    EXPECT_TRUE(test::waitUntil([&] { return tell(), tinted() > before + 1400 * 20; }, std::chrono::seconds(30)))
        << "no banner came";
    keepScreen(image, "disk-full-banner");
    helper.removeObject("recordingProblem");
    EXPECT_TRUE(test::waitUntil([&] { return tinted() <= before; }, std::chrono::seconds(30)))
        << "the banner stayed";
}

// The File menu ends with Close Window, which closes the main window as its close button does:
// the last main window closed ends the app.
TEST_F(MainWindowEditsDesktopTest, TheFileMenusCloseWindowClosesTheMainWindow)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s));
    openMenu(1); // File, with New Context current
    keep("file-menu");
    desktop.xdotool({ "key", "Down", "Return" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--class", editsIdentifier() }).empty(); }, 30s))
        << "File ▸ Close Window left the main window open";
    EXPECT_EQ(app->wait(60s), 0) << "closing the last main window did not end the app";
}

// The menu bar opens from the keyboard alone: F10 opens the first menu and the arrows walk the
// menus and their items, so that Context ▸ Project ▸ New Project…, which has no shortcut of its
// own, opens the project sheet; Alt and the Context menu's letter opens it, where Delete is
// written in the destructive colour, and its Rename opens the rename sheet, in English and, after a
// switch of the app language, in Korean.
TEST_F(MainWindowEditsDesktopTest, TheMenuBarOpensFromTheKeyboardWithDeleteInTheDestructiveColour)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s)) << rows.size() << " bars";
    click(rows[0].left + 6, rows[0].top + 20); // selects the context, which the Context menu acts on
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s));
    const auto backInMain = [&] {
        desktop.xdotool({ "key", "Escape" });
        return test::waitUntil([&] { return activeWindow() == main; }, 30s);
    };

    // The app menu, File, View, Context; its first item is Productivity (Return is disabled
    // without a helper), then Project, whose submenu ends with New Project… after None.
    ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "F10", "Right", "Right", "Right", "Down", "Right", "Down", "Return" }); }))
        << "F10 and the arrows did not reach Context ▸ Project ▸ New Project…";
    keep("menu-keys-1-new-project-sheet");
    ASSERT_TRUE(backInMain()) << "Escape left the project sheet open";

    // The destructive ink the menu brings: pixels near its colour that were not so with the menu
    // closed, left of the timeline (whose now marker is red too and moves).
    const int ink[] = { 255, 59, 48 }; // the destructive colour of the light appearance
    const auto isInk = [&ink](std::uint32_t pixel) {
        return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - ink[0]) < 24
            && std::abs(static_cast<int>((pixel >> 8) & 0xFF) - ink[1]) < 24
            && std::abs(static_cast<int>(pixel & 0xFF) - ink[2]) < 24;
    };
    const PixelImage closed = screen();
    const auto newInk = [&](const PixelImage& shown) {
        int count = 0;
        for (int y = client.second; y < client.second + 400; ++y)
            for (int x = client.first; x < nameColumnLeft() + 240; ++x)
                count += isInk(shown.pixel(x, y)) && !isInk(closed.pixel(x, y));
        return count;
    };
    int open = 0;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "alt+c" });
            if (test::waitUntil([&] { return (open = newInk(screen())) > 40; }, 5s))
                return true;
            backInMain(); // whatever opened instead
            return false;
        },
        60s))
        << "Alt+C showed no Delete in the destructive colour (" << open << " pixels of it)";
    keep("menu-keys-2-context-menu");
    ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "Down", "Down", "Down", "Return" }); }))
        << "Down to Rename and Return in the menu Alt+C opened showed no sheet";
    keep("menu-keys-3-rename-sheet");
    ASSERT_TRUE(backInMain()) << "Escape left the rename sheet open";

    // After a switch to Korean the Context menu is "맥락(C)", and Alt+C still opens it. The
    // titles are redrawn once the switch is done.
    const auto titles = [&] {
        const PixelImage shown = screen();
        std::vector<std::uint32_t> pixels;
        for (int y = client.second; y < client.second + 20; ++y)
            for (int x = client.first; x < client.first + 400; ++x)
                pixels.push_back(shown.pixel(x, y));
        return pixels;
    };
    const auto english = titles();
    appSettings().set("appLanguage", std::string("ko"));
    ASSERT_TRUE(test::waitUntil([&] { return titles() != english; }, 30s)) << "the menu titles stayed English";
    ASSERT_TRUE(untilSheet(main, [&] {
        desktop.xdotool({ "key", "alt+c" });
        desktop.xdotool({ "key", "Down", "Down", "Down", "Return" });
    })) << "in Korean, Alt+C and Rename showed no sheet";
    keep("menu-keys-4-korean-rename-sheet");
    EXPECT_TRUE(backInMain()) << "Escape left the rename sheet open";
}

TEST_F(MainWindowEditsDesktopTest, NewRenameMergeAndFlagReachTheStoreAndTheTimetable)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    // The window manager shows the app's name, not its identifier.
    EXPECT_EQ(desktop.xdotool({ "getwindowname", main }), "Quorvel\n");
    ASSERT_TRUE(test::waitUntil([&] { return bars().size() == 3; }, 30s)) << bars().size() << " bars";
    const int firstBar = bars().front().top;
    // The top bar's shift, in rows of about 72 points each.
    const auto rowsAbove = [&] {
        const auto shown = bars();
        return shown.empty() ? -1 : std::lround((shown.front().top - firstBar) / 72.0);
    };
    keep("edits-0-start");

    // File ▸ New Context, then the toolbar's "+": each opens the new-context sheet, and each saved
    // context takes a row on top of today's timetable (it has no bar yet).
    ASSERT_TRUE(openNewContextSheet(main)) << "File ▸ New Context showed no sheet";
    keep("edits-1-new-context-sheet");
    fillSheet(main, "Planned by hand");
    ASSERT_TRUE(test::waitUntil([&] { return contexts().size() == 4; }, 30s));
    EXPECT_EQ(contexts().back(), "4 Planned by hand");
    EXPECT_TRUE(test::waitUntil([&] { return rowsAbove() == 1; }, 30s)) << rowsAbove();

    // The "+" is the toolbar's first icon: the leftmost ink under the menu bar.
    const PixelImage shown = screen();
    std::optional<std::pair<int, int>> plus;
    for (int x = client.first + 2; x < client.first + 60 && !plus; ++x)
        for (int y = client.second + 28; y < client.second + 70 && !plus; ++y) {
            const std::uint32_t pixel = shown.pixel(x, y);
            if (((pixel >> 16) & 0xFF) < 110 && ((pixel >> 8) & 0xFF) < 110 && (pixel & 0xFF) < 110)
                plus = std::pair { x + 7, y }; // the left end of its bar: the button around it
        }
    ASSERT_TRUE(plus) << "no toolbar icon";
    ASSERT_TRUE(untilSheet(main, [&] {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(plus->first), std::to_string(plus->second), "click", "1" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    })) << "the toolbar's + showed no sheet";
    fillSheet(main, "Added from the toolbar");
    ASSERT_TRUE(test::waitUntil([&] { return contexts().size() == 5; }, 30s));
    EXPECT_EQ(contexts().back(), "5 Added from the toolbar");
    EXPECT_TRUE(test::waitUntil([&] { return rowsAbove() == 2; }, 30s)) << rowsAbove();
    keep("edits-2-new-contexts");

    // Rename through the Context menu: a click on the earliest context's bar selects it, and its
    // menu's fourth item (after productivity, project and merge) renames it.
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() >= 3; }, 30s));
    const Band earliest = *std::min_element(rows.begin(), rows.end(), [](const Band& a, const Band& b) { return a.left < b.left; });
    desktop.xdotool({ "mousemove", "--sync", std::to_string(earliest.left + 6), std::to_string(earliest.top + 20), "click", "1" });
    desktop.xdotool({ "mousemove", "1900", "1070" });
    const auto before = settledName(earliest);
    ASSERT_TRUE(untilSheet(main, [&] {
        openMenu(3);
        desktop.xdotool({ "key", "Down", "Down", "Down", "Return" });
    })) << "Context ▸ Rename showed no sheet";
    keep("edits-3-rename-sheet");
    fillSheet(main, "Renamed from the menu");
    ASSERT_TRUE(test::waitUntil([&] { return number("SELECT id FROM contexts WHERE name = 'Renamed from the menu'") == 1; }, 30s))
        << "the earliest context was not renamed";
    EXPECT_TRUE(test::waitUntil([&] { return rowNames(screen(), { earliest }) != before; }, 30s)) << "the row's name stayed";
    keep("edits-4-renamed");

    // Merge by dragging the top row's name onto the row below it: the sheet confirms the pair.
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() >= 3; }, 30s));
    const Band source = rows[0];
    const Band target = rows[1];
    const auto beforeMerge = number("SELECT COUNT(*) FROM contexts WHERE merged_into IS NOT NULL");
    ASSERT_TRUE(untilSheet(main, [&] {
        const std::string x = std::to_string(300), y = std::to_string(source.top + 8);
        const std::string tx = std::to_string(target.left + 20), ty = std::to_string((target.top + target.bottom) / 2);
        desktop.xdotool({ "mousemove", "--sync", x, y, "mousedown", "1", "mousemove", std::to_string(330), y, "sleep",
            "0.3", "mousemove", tx, std::to_string((target.top + target.bottom) / 2 - 10), "sleep", "0.3", "mousemove", tx,
            ty, "sleep", "0.5", "mousemove", std::to_string(target.left + 22), ty, "sleep", "0.3", "mouseup", "1" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    })) << "the drop showed no merge sheet";
    keep("edits-5-merge-sheet");
    ASSERT_TRUE(confirmSheet(main,
        [&] { return number("SELECT COUNT(*) FROM contexts WHERE merged_into IS NOT NULL") > beforeMerge; }))
        << "the merge sheet took no keyboard focus, or its one Return merged nothing";
    EXPECT_TRUE(test::waitUntil([&] { return bars().size() == rows.size() - 1; }, 30s)) << "the merged row stayed";
    keep("edits-6-merged");

    // Flag from the row menu: a right click on a row's name, its fifth item, a reason and Return.
    // The row is selected first, as the right click selects it, so that only the flag differs.
    ASSERT_TRUE(test::waitUntil([&] { return !(rows = bars()).empty(); }, 30s));
    desktop.xdotool({ "mousemove", "--sync", "300", std::to_string(rows[0].top + 8), "click", "1" });
    desktop.xdotool({ "mousemove", "1900", "1070" });
    const auto unflagged = settledName(rows[0]);
    // The editor is a popup at the inspector's menu button, which takes the typing once it shows;
    // a round whose keys came too early is done again.
    bool kept = false;
    const auto flagged = [&] { return number("SELECT COUNT(*) FROM context_flags WHERE reason = 'wrong project'") == 1; };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "mousemove", "--sync", "300", std::to_string(rows[0].top + 8), "click", "3" });
            desktop.xdotool({ "key", "Down", "Down", "Down", "Down", "Down", "Return", "sleep", "1" });
            desktop.xdotool({ "type", "--delay", "10", "wrong project" });
            if (!std::exchange(kept, true))
                keep("edits-7-flag-editor");
            desktop.xdotool({ "key", "Return" });
            return test::waitUntil(flagged, 10s);
        },
        60s))
        << "no flag was stored";
    desktop.xdotool({ "mousemove", "1900", "1070" });
    EXPECT_TRUE(test::waitUntil([&] { return rowNames(screen(), { rows[0] }) != unflagged; }, 30s)) << "no flag mark";
    keep("edits-8-flagged");
}

// An activity no context took, drawn on the activity strip after the latest context's, is
// picked there: the inspector shows the activity (its time, its app and its text), not a context.
TEST_F(AppDesktopTest, AnActivityPickedOnTheStripShowsInTheInspector)
{
    // The latest context works 35 minutes from 50 minutes before now; the activity follows it.
    const double end = Date::now().adding(-15 * 60).secondsSince1970();
    {
        SQLiteConnection copy(home / "data" / "Quorvel" / "quorvel.sqlite");
        copy.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, prompt_version) "
                 "VALUES (200, 1, ?, ?, 'Files', 'Sorting the screenshots of the launch page into folders', '[]', 22)",
            { static_cast<std::int64_t>(end + 120), static_cast<std::int64_t>(end + 720) });
    }
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    PixelImage picture;
    // The rows and the activity strip above them, once two pictures in a row agree: the first
    // ones may still show the window as it was drawn before it was resized.
    std::vector<Band> bars;
    std::optional<Band> strip;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            picture = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
            const std::vector<Band> shownBars = rowBars(picture);
            std::optional<Band> shownStrip;
            if (shownBars.size() == 3)
                for (const auto& band : colouredBands(picture, 530, 0, 1400, shownBars.front().top - 5))
                    if (band.bottom - band.top >= 12 && band.bottom - band.top <= 20)
                        shownStrip = band;
            const bool settled = shownStrip && shownBars == bars && shownStrip == strip;
            bars = shownBars;
            strip = shownStrip;
            return settled;
        },
        30s))
        << "no settled rows with an activity strip above them";

    // Two points a minute: 42 minutes after the latest context's start lies the activity's middle.
    const QRect inspector(1130, 120, 250, 200);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(bars.front().left + 84), std::to_string(strip->top + 3), "click",
        "1" });
    desktop.xdotool({ "mousemove", "1900", "1070" });
    const Rgba accent = ColorTable::color(ColorToken::accent, Appearance::light);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            picture = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
            const QImage shown = qtImage(picture);
            // Texts, and no context's status button.
            return test::inkContrast(shown, inspector) > 7
                && !test::holds(shown, inspector, QColor(accent.red, accent.green, accent.blue), 8);
        },
        30s))
        << "no activity in the inspector";
    keepScreen(picture, "activity-inspector");
}

// The user switches to the dark theme while the window shows the inspector of a context and the
// rename sheet: the sidebar, the inspector and the sheet are drawn anew in the dark appearance,
// their texts legible, without a restart.
TEST_F(AppDesktopTest, ALiveThemeSwitchRepaintsTheWindowTheInspectorAndTheSheet)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    PixelImage pixels;
    const auto screen = [&] {
        pixels = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
        return qtImage(pixels);
    };
    std::vector<Band> bars;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            bars = rowBars(capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }));
            return bars.size() == 3;
        },
        30s));

    // The top row's name selects its context; the inspector shows at the window's trailing side.
    const QRect inspector(1130, 120, 250, 200);
    const QImage before = screen();
    desktop.xdotool({ "mousemove", "--sync", "300", std::to_string(bars.front().top + 12), "click", "1" });
    ASSERT_TRUE(test::waitUntil([&] { return screen().copy(inspector) != before.copy(inspector); }, std::chrono::seconds(30)))
        << "no inspector came";
    // The rename button, the pencil at the end of the name's line, opens the rename sheet, a window
    // of its own over the main window.
    const QImage shown = screen();
    // The name's line lies above the status button, the accent pill, 12 points apart.
    const Rgba accent = ColorTable::color(ColorToken::accent, Appearance::light);
    int pillTop = 60;
    while (pillTop < 600 && !test::holds(shown, QRect(1120, pillTop, 260, 1), QColor(accent.red, accent.green, accent.blue), 8))
        ++pillTop;
    // The window marks the inspector's header for the helper's nudge: the row of buttons, then
    // the whole block down to the end of the context's name, just above the status pill.
    const std::string id = desktop.xdotool({ "search", "--onlyvisible", "--class", "co.brenlow.quorvel" });
    const std::string window = id.substr(0, id.find('\n'));
    std::vector<std::uint32_t> marks;
    ASSERT_TRUE(test::waitUntil([&] { return (marks = desktop.cardinals(window, "_QUORVEL_KEEP_CLEAR")).size() == 8; }, 30s))
        << marks.size() << " values";
    const auto client = desktop.geometry(window);
    const int rowBottom = client.y + int(marks[1] + marks[3]);
    const int blockBottom = client.y + int(marks[5] + marks[7]);
    EXPECT_EQ(marks[4], marks[0]);
    EXPECT_EQ(marks[5], marks[1]);
    EXPECT_GT(blockBottom, rowBottom + 16) << "the block leaves out the name";
    EXPECT_NEAR(blockBottom, pillTop - 12, 4);
    const QRect nameLine(1300, pillTop - 36, 80, 24);
    const QColor card = test::background(shown, nameLine);
    QPoint pencil;
    for (int y = nameLine.top(); y <= nameLine.bottom(); ++y)
        for (int x = nameLine.left(); x <= nameLine.right(); ++x)
            if (!test::near(shown.pixelColor(x, y), card, 40) && x > pencil.x())
                pencil = QPoint(x - 3, y);
    ASSERT_FALSE(pencil.isNull()) << "no rename button";
    desktop.xdotool({ "mousemove", "--sync", std::to_string(pencil.x()), std::to_string(pencil.y()), "click", "1" });
    QRect sheet;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            std::istringstream windows(desktop.xdotool({ "search", "--onlyvisible", "--class", "co.brenlow.quorvel" }));
            for (std::string window; std::getline(windows, window);) {
                std::map<std::string, int> geometry;
                std::istringstream shell(desktop.xdotool({ "getwindowgeometry", "--shell", window }));
                for (std::string line; std::getline(shell, line);)
                    if (const auto equals = line.find('='); equals != std::string::npos)
                        geometry[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
                if (geometry["WIDTH"] > 0 && geometry["WIDTH"] < 1000)
                    sheet = QRect(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]);
            }
            return !sheet.isEmpty();
        },
        std::chrono::seconds(30)))
        << "no rename sheet came";

    // The user's choice changes the app's own settings, as the settings window's Appearance does.
    UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel")
        .set("theme", std::string("dark"));
    const Rgba dark = ColorTable::color(ColorToken::background, Appearance::dark);
    const QRect sidebar(5, 120, 230, 300); // the month calendar and the section rows
    QImage picture;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            picture = screen();
            return test::near(test::background(picture, sidebar), QColor(dark.red, dark.green, dark.blue), 8);
        },
        std::chrono::seconds(30)))
        << "the sidebar stayed " << test::background(picture, sidebar).name().toStdString();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            picture = screen();
            return test::background(picture, sheet).lightness() < 80 && test::background(picture, inspector).lightness() < 80;
        },
        std::chrono::seconds(30)))
        << "the sheet or the inspector stayed light";
    EXPECT_GT(test::inkContrast(picture, sidebar), 7);
    EXPECT_GT(test::inkContrast(picture, inspector), 7);
    EXPECT_GT(test::inkContrast(picture, sheet), 7);
    keepScreen(pixels, "theme-dark");
}

TEST_F(AppDesktopTest, SettingsOpensCentredAndItsShortcutBringsItBackFromTheDock)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    const std::string main = desktop.shownWindow({ "--class", "co.brenlow.quorvel" });
    const auto openSettings = [&] { return openSettingsWith(desktop, main); };

    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    const QRect shown = windowGeometry(desktop, settings);
    EXPECT_EQ(shown.size(), QSize(900, 680));
    // Centred on the 1920 × 1080 screen, within half of the title bar the window manager puts above it.
    EXPECT_NEAR(shown.center().x(), 960, 2);
    EXPECT_NEAR(shown.center().y(), 540, 21);

    desktop.xdotool({ "windowminimize", "--sync", settings });
    ASSERT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^General$" }).empty(); }));
    EXPECT_EQ(openSettings(), settings);
    EXPECT_TRUE(test::waitUntil([&] { return desktop.activeWindow() == settings; }))
        << "the settings window came back but is not active";
    // Where it was left, once openbox's animation of the restore has ended.
    EXPECT_TRUE(test::waitUntil([&] { return windowGeometry(desktop, settings) == shown; }))
        << "the settings window came back elsewhere";
}

// Opens the helper's context monitor with its hot key (the app's ⌃⌥⌘F) and waits until it is
// the active window; its id, empty when it never came. The helper takes the key a while after it
// starts, so the key is pressed again until the monitor shows.
std::string openMonitor(const test::XvfbDesktop& desktop)
{
    std::string monitor;
    test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "ctrl+alt+super+f" });
            monitor = desktop.waitForWindow({ "--name", "^Context Monitor$" }, std::chrono::seconds(5));
            return !monitor.empty();
        },
        std::chrono::seconds(90));
    if (!monitor.empty() && !test::waitUntil([&] { return desktop.activeWindow() == monitor; }, std::chrono::seconds(30)))
        return {};
    return monitor;
}

// Ctrl+W closes the window in front of either program as its close button does: Settings hides
// (and Settings… shows it again), the helper's context monitor closes (so does its Escape), and
// the main window closes, which ends the app as the last one does.
TEST_F(AppDesktopTest, CtrlWClosesSettingsTheMonitorAndTheMainWindowAsTheirCloseButtonsDo)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    const std::string main = desktop.shownWindow({ "--class", "co.brenlow.quorvel" });
    const auto isActive = [&](const std::string& window) {
        return test::waitUntil([&] { return desktop.activeWindow() == window; }, std::chrono::seconds(30));
    };
    const auto isGone = [&](const std::vector<std::string>& terms) {
        return test::waitUntil([&] { return desktop.shownWindow(terms).empty(); }, std::chrono::seconds(30));
    };
    const auto openSettings = [&] { return openSettingsWith(desktop, main); };

    const std::string settings = openSettings();
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    ASSERT_TRUE(isActive(settings));
    desktop.xdotool({ "key", "ctrl+w" });
    EXPECT_TRUE(isGone({ "--name", "^General$" })) << "Ctrl+W left Settings open";
    EXPECT_TRUE(isActive(main)) << "the main window did not come back in front";
    const std::string reopened = openSettings();
    ASSERT_FALSE(reopened.empty()) << "Settings… did not bring the window back";
    ASSERT_TRUE(isActive(reopened));
    desktop.xdotool({ "key", "ctrl+w" });
    EXPECT_TRUE(isGone({ "--name", "^General$" }));

    for (const char* key : { "ctrl+w", "Escape" }) {
        const std::string monitor = openMonitor(desktop);
        ASSERT_FALSE(monitor.empty()) << "the hot key did not open the context monitor";
        desktop.xdotool({ "key", key });
        EXPECT_TRUE(isGone({ "--name", "^Context Monitor$" })) << key << " left the context monitor open";
    }

    desktop.xdotool({ "windowactivate", "--sync", main });
    ASSERT_TRUE(isActive(main));
    desktop.xdotool({ "key", "ctrl+w" });
    EXPECT_TRUE(isGone({ "--class", "co.brenlow.quorvel" })) << "Ctrl+W left the main window open";
    EXPECT_EQ(app->wait(std::chrono::seconds(60)), 0) << "closing the last main window did not end the app";
}

// The app started, driven and ended again case by case: a suite of its own, which takes its time.
class AppQuitDesktopTest : public MainWindowEditsDesktopTest { };

// However the app is asked to quit, and whatever it shows then, it ends with status 0: a crash on
// the way out, or a sanitizer's report of one, ends it otherwise. Each case starts the app with a
// context selected, so that the inspector shows it and the window marks the inspector's header,
// and opens one thing more before it quits.
TEST_F(AppQuitDesktopTest, EveryWayOfQuittingEndsTheAppWithStatusZeroWhateverIsOpen)
{
    enum class Quit { ctrlQ, appMenu, terminate, interrupt };
    struct Case {
        const char* open;
        Quit quit;
    };
    const Case cases[] = {
        { "the selected context", Quit::ctrlQ },
        { "the selected context", Quit::terminate },
        { "the New Context sheet", Quit::interrupt },
        { "the File menu", Quit::terminate },
        { "the settings window", Quit::appMenu },
        { "the rename sheet", Quit::terminate },
        { "a note being written", Quit::ctrlQ },
        { "the flag popover", Quit::interrupt },
        { "onboarding", Quit::terminate },
        { "onboarding", Quit::interrupt },
    };
    for (const auto& [open, quit] : cases) {
        SCOPED_TRACE(open);
        const std::string_view what(open);
        const bool onboarding = what == "onboarding";
        appSettings().set(OnboardingFlow::stateKey, std::string(onboarding ? "started" : "completed"));
        std::string main;
        if (onboarding) {
            launchApp({}, { "--show-context=1" });
            ASSERT_FALSE(desktop.waitForWindow({ "--name", "^Welcome to Quorvel$" }).empty()) << "no onboarding window";
        } else {
            main = startApp({}, { "--show-context=1" });
            ASSERT_FALSE(main.empty()) << "no main window";
            ASSERT_TRUE(test::waitUntil([&] { return desktop.cardinals(main, "_QUORVEL_KEEP_CLEAR").size() == 8; }, 30s))
                << "the inspector's header was never marked";
        }
        if (what == "the New Context sheet") {
            ASSERT_TRUE(untilSheet(main, [&] {
                openMenu(1);
                desktop.xdotool({ "key", "Return" });
            })) << "File ▸ New Context showed no sheet";
        } else if (what == "the rename sheet") {
            ASSERT_TRUE(untilSheet(main, [&] {
                openMenu(3);
                desktop.xdotool({ "key", "Down", "Down", "Down", "Return" });
            })) << "Context ▸ Rename showed no sheet";
        } else if (what == "the File menu" || what == "the flag popover") {
            // The menu and the popover are windows of the app's own beside the main one.
            const auto shown = [&] {
                const std::string found = desktop.xdotool({ "search", "--onlyvisible", "--class", editsIdentifier() });
                return std::ranges::count(found, '\n');
            };
            ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s));
            const auto before = shown();
            if (what == "the File menu") {
                openMenu(1);
            } else {
                // The Context menu's Flag, after productivity, project, merge and rename.
                openMenu(3);
                desktop.xdotool({ "key", "Down", "Down", "Down", "Down", "Return" });
            }
            ASSERT_TRUE(test::waitUntil([&] { return shown() > before; }, 30s)) << "no " << what << " came";
        } else if (what == "a note being written") {
            // Into the composer at the foot of the inspector.
            const QRect composer(client.first + 1130, client.second + 800, 240, 60);
            const QImage before = qtImage(screen()).copy(composer);
            click(client.first + 1200, client.second + 830);
            desktop.xdotool({ "type", "--delay", "10", "half a thought" });
            ASSERT_TRUE(test::waitUntil([&] { return qtImage(screen()).copy(composer) != before; }, 30s))
                << "the composer took no typing";
        } else if (what == "the settings window") {
            ASSERT_FALSE(openSettingsWith(desktop, main).empty()) << "Settings… did not open the settings window";
        }
        keep("quit-with-" + std::string(what));
        switch (quit) {
        case Quit::ctrlQ:
            desktop.xdotool({ "key", "ctrl+q" });
            break;
        case Quit::appMenu:
            // The app menu's last item.
            desktop.xdotool({ "windowactivate", "--sync", main });
            openMenu(0);
            desktop.xdotool({ "key", "Up", "Return" });
            break;
        case Quit::terminate:
            app->signal(SIGTERM);
            break;
        case Quit::interrupt:
            app->signal(SIGINT);
            break;
        }
        EXPECT_EQ(app->wait(60s), 0) << "the app did not end cleanly";
        app.reset();
    }
}

// The helper's windows carry a WM_CLASS of the helper's own, which the desktop entry the app
// installs for it names: a task bar finds the app's name and icon for the context monitor (and
// the nudge, whose class is the same), while no menu lists the helper.
TEST_F(AppDesktopTest, TheHelpersWindowsShowInTheTaskBarWithTheAppsNameAndIcon)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    const std::string monitor = openMonitor(desktop);
    ASSERT_FALSE(monitor.empty()) << "the hot key did not open the context monitor";

    const std::string wmClass = property(desktop, monitor, "WM_CLASS");
    EXPECT_NE(wmClass.find("\"co.brenlow.quorvel.helper\", \"co.brenlow.quorvel.helper\""), std::string::npos) << wmClass;
    EXPECT_FALSE(desktop.cardinals(monitor, "_NET_WM_ICON").empty()) << "the monitor carries no icon";
    const DesktopApps apps({ home / "data" / "applications" });
    const auto id = apps.appID({ .instance = "co.brenlow.quorvel.helper", .className = "co.brenlow.quorvel.helper" });
    ASSERT_EQ(id, "co.brenlow.quorvel.helper");
    const auto* entry = apps.entry(*id);
    ASSERT_NE(entry, nullptr) << "no desktop entry names the helper's windows";
    EXPECT_EQ(entry->name, "Quorvel");
    EXPECT_TRUE(entry->noDisplay);
    const IconTheme theme("hicolor", { home / "data" / "icons", "/usr/share/icons" });
    const auto icon = apps.iconFile(*id, theme, 48);
    ASSERT_TRUE(icon) << "the helper's entry names no icon that the theme has";
    EXPECT_EQ(test::contentsOf(*icon), test::contentsOf(bundle() / "share" / "icons" / "hicolor" / "48x48" / "apps" / "quorvel.png"));
}

// The name column as a user meets it: the title of today's closed group opens and closes it (also
// while the group is open and shows its sort picker), the open group's sort picker offers the
// orders and keeps the one chosen, a click on a name selects its context, and a row dragged by its
// name is drawn dimmed while its preview follows the pointer, and leaves the selection as it was
// when the merge is cancelled.
TEST_F(MainWindowEditsDesktopTest, TheNameColumnsHeadersTakeTheirClicksApartAndADraggedRowDimsUnselected)
{
    {
        SQLiteConnection copy(storeCopy());
        const auto start = static_cast<std::int64_t>(Date::now().adding(-4 * 3600).secondsSince1970());
        copy.run("INSERT INTO contexts (id, productivity, name, status, created_at, last_activity_at, status_changed_at, "
                 "prompt_version, closed_explicitly) VALUES (4, 'productive', 'Ended today', 'closed', ?, ?, ?, 22, 1)",
            { start, start + 1200, start + 1200 });
        copy.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, prompt_version) "
                 "VALUES (104, 1, ?, ?, 'App', 'Work', '[]', 4, 22)",
            { start, start + 1200 });
    }
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s)) << rows.size() << " bars";
    keep("column-0-start");
    // Under the open group's header (26 points) and its subheader (20) the three open rows, 72
    // points each, then the closed group's header.
    const int openHeader = rows.front().top - 3 - 46;
    const int closedHeader = rows.front().top - 3 + 3 * 72;
    // The closed context's row under the closed header: its name's tinted button (its bar may lie
    // outside the hours shown).
    const auto closedRowShown = [&] {
        return saturation(colorAt(screen(), nameColumnLeft() + 120, closedHeader + 26 + 40)) > 15;
    };
    const auto closedGroupIs = [&](bool open) {
        return test::waitUntil([&] { return closedRowShown() == open; }, 10s);
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            click(nameColumnLeft() + 20, closedHeader + 14);
            return closedGroupIs(true);
        },
        30s))
        << "the closed group's title did not open it";
    click(nameColumnLeft() + 20, closedHeader + 14); // its picker shows now; the title still toggles
    EXPECT_TRUE(closedGroupIs(false)) << "the open closed group's title did not close it";
    click(nameColumnLeft() + 20, closedHeader + 14);
    ASSERT_TRUE(closedGroupIs(true));
    keep("column-1-closed-open");

    // The open group's picker, after its title: its menu opens without touching the groups, and
    // the second order ("First started") puts the earliest context on top.
    EXPECT_EQ(appSetting(ContextSettings::Keys::openRowOrder), std::nullopt);
    const auto menuShown = [&] {
        std::istringstream windows(desktop.xdotool({ "search", "--onlyvisible", "--class", editsIdentifier() }));
        for (std::string id; std::getline(windows, id);)
            if (id != main && windowGeometry(desktop, id).width() < 600)
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            click(nameColumnLeft() + 80, openHeader + 15);
            return test::waitUntil(menuShown, 5s);
        },
        30s))
        << "the picker opened no menu";
    EXPECT_TRUE(closedRowShown()); // the closed group stayed open
    keep("column-2-picker-menu");
    desktop.xdotool({ "key", "Down", "Down", "Return" });
    EXPECT_TRUE(test::waitUntil([&] { return appSetting(ContextSettings::Keys::openRowOrder) == "firstStarted"; }, 10s));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            rows = bars();
            return rows.size() >= 3 && rows[0].left < rows[1].left && rows[1].left < rows[2].left;
        },
        10s))
        << "the open rows did not take the order";

    // A click on the bottom row's name selects it: its name is set in the selected style.
    const Band dragged = rows[0];
    const Band target = rows[1];
    const auto unselected = settledName(dragged);
    const auto bottomUnselected = settledName(rows[2]);
    click(nameColumnLeft() + 60, rows[2].top + 8);
    ASSERT_TRUE(test::waitUntil([&] { return rowNames(screen(), { rows[2] }) != bottomUnselected; }, 10s))
        << "a click on a name did not select its context";
    const auto selected = settledName(rows[2]);

    // The top row dragged by its name onto the next one: its bar pales to the drag's dim, and the
    // preview, with a swatch of the row's colour, stands beside the pointer.
    const int barY = (dragged.top + dragged.bottom) / 2;
    const QColor rowColor = colorAt(screen(), dragged.left + 4, barY);
    ASSERT_GT(saturation(rowColor), 60);
    const int x = target.left + 30;
    const int y = (target.top + target.bottom) / 2;
    desktop.xdotool({ "mousemove", "--sync", std::to_string(nameColumnLeft() + 60), std::to_string(dragged.top + 8),
        "mousedown", "1", "mousemove", "--sync", std::to_string(nameColumnLeft() + 90), std::to_string(dragged.top + 20) });
    PixelImage during;
    const bool dimmed = test::waitUntil(
        [&] {
            desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y) });
            during = screen();
            const QColor swatch = colorAt(during, x + 12 + 15, y);
            return saturation(colorAt(during, dragged.left + 4, barY)) < saturation(rowColor) / 2
                && test::near(swatch, rowColor, 40);
        },
        20s);
    keepScreen(during, "column-3-dragging");
    desktop.xdotool({ "mouseup", "1" });
    EXPECT_TRUE(dimmed) << "the bar stayed " << colorAt(during, dragged.left + 4, barY).name().toStdString()
                        << "; beside the pointer " << colorAt(during, x + 27, y).name().toStdString();
    // The drop asks for the merge; the user cancels it.
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() != main && !activeWindow().empty(); }, 30s)) << "no merge sheet";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s));
    EXPECT_TRUE(test::waitUntil([&] { return saturation(colorAt(screen(), dragged.left + 4, barY)) > 60; }, 10s))
        << "the row stayed dimmed";
    EXPECT_TRUE(settledName(dragged) == unselected) << "the dragged context was selected";
    EXPECT_TRUE(settledName(rows[2]) == selected) << "the selection went";
}

// A closed context of today shown from the command line while the window shows another day with a
// context selected: the window goes back to today, selects it, and opens today's closed group, so
// that its row shows.
TEST_F(MainWindowEditsDesktopTest, AClosedContextOfTodayShownFromAnotherDayOpensTheClosedGroup)
{
    {
        SQLiteConnection copy(storeCopy());
        const auto start = static_cast<std::int64_t>(Date::now().adding(-2 * 3600).secondsSince1970());
        const auto yesterday = start - 24 * 3600;
        const auto insert = [&](std::int64_t id, const std::string& name, std::int64_t from) {
            copy.run("INSERT INTO contexts (id, productivity, name, status, created_at, last_activity_at, "
                     "status_changed_at, prompt_version, closed_explicitly) VALUES (?, 'productive', ?, 'closed', ?, ?, "
                     "?, 22, 1)",
                { id, name, from, from + 1200, from + 1200 });
            copy.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, "
                     "prompt_version) VALUES (?, 1, ?, ?, 'App', 'Work', '[]', ?, 22)",
                { 100 + id, from, from + 1200, id });
        };
        insert(4, "Ended today", start);
        insert(5, "Ended yesterday", yesterday);
    }
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s)) << rows.size() << " bars";
    // Under the three open rows, 72 points each, the closed group's header (26 points), then its
    // first row, whose name's tinted button shows while the group is open.
    const int closedRow = rows.front().top - 3 + 3 * 72 + 26 + 40;
    const auto closedRowShown = [&] { return saturation(colorAt(screen(), nameColumnLeft() + 120, closedRow)) > 15; };
    ASSERT_FALSE(closedRowShown()) << "today's closed group is open from the start";

    // Yesterday's context, selected on its day: its one bar is all the timetable shows.
    ASSERT_TRUE(showContext(5));
    ASSERT_TRUE(test::waitUntil([&] { return bars().size() == 1; }, 30s)) << "yesterday did not show";
    keep("reveal-0-yesterday");

    ASSERT_TRUE(showContext(4));
    EXPECT_TRUE(test::waitUntil([&] { return bars().size() >= 3 && closedRowShown(); }, 30s))
        << "today's closed group stayed closed";
    keep("reveal-1-today");
}

// The inspector's leading edge is a divider: dragged to the left it widens the inspector by as
// much, at most to what the timetable's names leave; dragged to the right it narrows it down to
// its least width. The width is kept, and the inspector has it again after a new start.
TEST_F(MainWindowEditsDesktopTest, TheInspectorsLeadingEdgeSetsItsWidthForTheNextStartToo)
{
    ASSERT_FALSE(startApp().empty()) << "no main window";
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s)) << rows.size() << " bars";
    const int right = client.first + 1400 - ContentViewWidget::inspectorMargin; // the card's trailing edge
    const int y = client.second + 560; // under the inspector's few lines, over the timetable's empty rows
    const QColor surface = [] {
        const Rgba color = ColorTable::color(ColorToken::surface, Appearance::light);
        return QColor(color.red, color.green, color.blue);
    }();
    // The card's width on the screen, from its leading border (left of its run of the surface
    // colour) to its trailing edge; none while it does not show.
    const auto shownWidth = [&]() -> std::optional<int> {
        const PixelImage image = screen();
        int x = right - 2;
        if (!test::near(colorAt(image, x, y), surface, 2))
            return std::nullopt;
        while (x > client.first && test::near(colorAt(image, x - 1, y), surface, 2))
            --x;
        return right - (x - 1);
    };
    const auto stored = [&] { return appSettings().number(ContentView::inspectorWidthKey); };
    const auto drag = [&](int from, int to) {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(from), std::to_string(y), "mousedown", "1", "mousemove",
            "--sync", std::to_string((from + to) / 2), std::to_string(y), "mousemove", "--sync", std::to_string(to),
            std::to_string(y), "mouseup", "1" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    };
    const auto showsWidth = [&](double width) {
        return test::waitUntil([&] { return shownWidth() == std::lround(width) && stored() == width; }, 10s);
    };

    click(rows.front().left + 6, rows.front().top + 20);
    ASSERT_TRUE(test::waitUntil([&] { return shownWidth() == ContentView::defaultStoredWidth; }, 30s))
        << "no inspector of the default width: " << shownWidth().value_or(0);
    keep("inspector-width-0-default");
    drag(right - 280 + 2, right - 280 + 2 - 160);
    EXPECT_TRUE(showsWidth(440)) << "shown " << shownWidth().value_or(0) << ", stored " << stored();
    keep("inspector-width-1-wider");

    // Far to the left: the timetable keeps its names and the day's title beside the inspector.
    drag(right - 440 + 2, client.first + 300);
    const int detailWidth = 1400 - ContentViewWidget::sidebarWidth - 1;
    const double widest = detailWidth - ContentView::defaultStoredWidth - 20;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto shown = shownWidth();
            return shown && *shown > 440 && *shown <= widest && stored() == *shown;
        },
        10s))
        << "shown " << shownWidth().value_or(0) << ", stored " << stored();
    const int wide = shownWidth().value_or(0);
    drag(right - wide + 2, right - 3);
    EXPECT_TRUE(showsWidth(ContentView::minInspectorWidth)) << "shown " << shownWidth().value_or(0);
    drag(right - 200 + 2, right - 200 + 2 - 100);
    ASSERT_TRUE(showsWidth(300)) << "shown " << shownWidth().value_or(0);

    desktop.xdotool({ "key", "ctrl+w" });
    ASSERT_EQ(app->wait(60s), 0) << "closing the main window did not end the app";
    ASSERT_FALSE(startApp().empty()) << "no main window after the new start";
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s)) << rows.size() << " bars";
    click(rows.front().left + 6, rows.front().top + 20);
    EXPECT_TRUE(test::waitUntil([&] { return shownWidth() == 300; }, 30s)) << "shown " << shownWidth().value_or(0);
    keep("inspector-width-2-after-start");
}

// Back from being away, the window shows today and its timetable follows the current time again,
// also after the user scrolled it to the first hours of another day: the screensaver ran longer
// than the 15 minutes the user chose, by the app's clock, which the test moves on meanwhile.
TEST_F(MainWindowEditsDesktopTest, BackFromBeingAwayTheTimetableFollowsNowOnToday)
{
    test::AwayServicesMock away(bus.address());
    test::ShiftedClock clock;
    appSettings().set(AwayTracker::thresholdKey, SettingsValue(std::int64_t(15)));
    const std::string main = startApp(clock.environment(asanOptions));
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(test::waitUntil([&] { return bars().size() == 3; }, 30s)) << bars().size() << " bars";
    // Today's circle in the month calendar: red while today is the day shown.
    const auto todayShown = [&] { return redPixels(screen(), 0, 0, 250, 500).count > 200; };
    ASSERT_TRUE(test::waitUntil(todayShown, 30s)) << "no circle on today in the month calendar";

    // The timetable scrolled by the wheel to the day's first hours, before today's work; then the
    // day before.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "mousemove", "--sync", std::to_string(client.first + 800), std::to_string(client.second + 600),
                "click", "--repeat", "40", "6" });
            return bars().empty();
        },
        30s))
        << "the wheel did not scroll the timetable";
    desktop.xdotool({ "mousemove", "1900", "1070" });
    desktop.xdotool({ "key", "ctrl+Left" });
    ASSERT_TRUE(test::waitUntil([&] { return !todayShown(); }, 30s)) << "the day before did not show";
    keep("away-0-morning-of-the-day-before");

    // Away for 16 minutes. (A start of the screensaver that the app hears only after its clock
    // moved on counts for nothing: then the user goes away once more.)
    ASSERT_TRUE(test::waitUntil(
        [&] {
            away.screenSaverActive(true);
            clock.advance(16 * 60);
            away.screenSaverActive(false);
            return test::waitUntil(todayShown, 10s);
        },
        60s))
        << "the return did not show today";
    // The now line, in the system red, down the time area right of the names.
    const auto nowShown = [&] {
        return redPixels(screen(), nameColumnLeft() + 280, client.second + 250, client.first + 1400, client.second + 880).count
            > 300;
    };
    EXPECT_TRUE(test::waitUntil(nowShown, 30s)) << "the timetable stayed on the first hours of the day";
    keep("away-1-back");
}

// The latest context (3) of the store was worked on in Firefox over its last ten minutes, and the
// quick judgment found it returnable there.
void workedOnInFirefox(const fs::path& store)
{
    SQLiteConnection copy(store);
    copy.run("INSERT INTO apps (id, bundle_id, name) VALUES (50, 'org.mozilla.firefox', 'Firefox')");
    const auto end = copy.query("SELECT last_activity_at FROM contexts WHERE id = 3", {},
        [](const SQLiteConnection::Row& row) { return row.int64(0); }).front();
    for (std::int64_t at = end - 600; at < end; at += 10)
        copy.run("INSERT INTO frames (captured_at, segment_path, frame_index, app_id, in_dock) VALUES (?, '/s/3', ?, 50, 1)",
            { at, (at - end + 600) / 10 });
    copy.run("INSERT INTO quick_judgments (judged_at, app_id, context_id, returnable) VALUES (?, 50, 3, 1)", { end - 30 });
}

// A context last worked on in Firefox, whose windows the recorder names by the browser's fixed id
// while the desktop's entry is firefox-esr: Context ▸ Return to Context is enabled and hands the
// context to the helper.
TEST_F(MainWindowEditsDesktopTest, TheContextMenuReturnsToAContextWorkedOnInFirefox)
{
    workedOnInFirefox(storeCopy());
    fs::create_directories(home / "data" / "applications");
    test::writeFile(home / "data" / "applications" / "firefox-esr.desktop",
        "[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=true\n");
    // The helper's side of the relay, heard as the installation's own program.
    test::TestInstallation::install(test::builtProgram("quorvel-relay-probe"), installation / "bin" / "quorvel-mcp");
    test::Subprocess helperSide({ { (fs::canonical(installation) / "bin" / "quorvel-mcp").string() },
        { { "DBUS_SESSION_BUS_ADDRESS", bus.address() }, { "XDG_CONFIG_HOME", (home / "config").string() },
            { "XDG_DATA_HOME", (home / "data").string() } },
        true, true });
    const auto ready = helperSide.readLine(60s);
    ASSERT_TRUE(ready && ready->starts_with("ready ")) << ready.value_or("nothing");
    helperSide.writeLine("handle returnToContext");

    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = bars()).size() == 3; }, 30s));
    // The latest context, on top, selected by its bar; then the Context menu's first item.
    click(rows.front().left + 6, rows.front().top + 20);
    std::optional<std::string> heard;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            openMenu(3);
            desktop.xdotool({ "key", "Return" });
            heard = helperSide.readLine(5s);
            if (!heard && activeWindow() != main)
                desktop.xdotool({ "key", "Escape" }); // another item's sheet: Return to Context was off
            return heard.has_value();
        },
        60s))
        << "the helper heard no return";
    EXPECT_TRUE(heard->starts_with("command returnToContext 3 ")) << *heard;
    keep("return-firefox");
}

// With the window maximised the flag popover, opened from a row's menu, lies on the screen under
// the inspector's menu button; and the statistics page beside the open inspector keeps its right
// edge in view.
TEST_F(MainWindowEditsDesktopTest, InAMaximisedWindowTheFlagPopoverAndTheStatisticsBesideTheInspectorShowWhole)
{
    {
        // Recorded frames, so that the statistics page's treemap has the contexts' time.
        SQLiteConnection copy(storeCopy());
        copy.run("INSERT INTO apps (id, bundle_id, name) VALUES (51, 'org.gnome.TextEditor', 'Text Editor')");
        const auto spans = copy.query("SELECT start_at, end_at FROM activities", {}, [](const SQLiteConnection::Row& row) {
            return std::pair { row.int64(0), row.int64(1) };
        });
        for (const auto& [start, end] : spans)
            for (std::int64_t at = start; at < end; at += 10)
                copy.run("INSERT INTO frames (captured_at, segment_path, frame_index, app_id, in_dock) VALUES (?, ?, ?, 51, 1)",
                    { at, "/s/" + std::to_string(start), (at - start) / 10 });
    }
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    // Maximised as the window manager does it, by a double click on the title bar.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "mousemove", "--sync", std::to_string(client.first + 700), std::to_string(client.second - 10),
                "click", "--repeat", "2", "--delay", "80", "1" });
            return test::waitUntil([&] { return windowGeometry(desktop, main).width() >= 1900; }, 5s);
        },
        30s))
        << "the window was not maximised";
    const QRect window = windowGeometry(desktop, main);
    client = { window.x(), window.y() };
    std::vector<Band> rows;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            rows.clear();
            for (const auto& band : colouredBands(screen(), 530, window.y() + 150, 1500, 1080))
                if (band.bottom - band.top >= 30)
                    rows.push_back(band);
            return rows.size() == 3;
        },
        30s));

    // Flag from the top row's menu: the popover of the reason, 264 wide, opens at the inspector's
    // menu button, at the window's (and the screen's) trailing edge.
    std::optional<QRect> popover;
    const auto findPopover = [&] {
        std::istringstream windows(desktop.xdotool({ "search", "--onlyvisible", "--class", editsIdentifier() }));
        for (std::string id; std::getline(windows, id);)
            if (const QRect shown = windowGeometry(desktop, id); shown.width() == 264)
                popover = shown;
        return popover.has_value();
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            click(nameColumnLeft() + 60, rows.front().top + 8, "3");
            desktop.xdotool({ "key", "Down", "Down", "Down", "Down", "Down", "Return" });
            return test::waitUntil(findPopover, 5s);
        },
        60s))
        << "no flag popover";
    keep("maximised-0-flag-popover");
    EXPECT_GE(popover->left(), 0);
    EXPECT_LE(popover->right(), 1919);
    EXPECT_GE(popover->top(), window.top());
    EXPECT_LE(popover->bottom(), 1079);
    EXPECT_GT(popover->left(), 1920 / 2); // at the inspector, not thrown elsewhere
    // Its buttons are the app's: Flag, the default, filled with the accent in the trailing half.
    const Rgba accent = ColorTable::color(ColorToken::accent, Appearance::light);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const PixelImage shown = screen();
            int leading = 0, trailing = 0;
            for (int y = popover->top(); y <= popover->bottom(); ++y)
                for (int x = popover->left(); x <= popover->right(); ++x)
                    if (test::near(QColor::fromRgb(shown.pixel(x, y)), QColor(accent.red, accent.green, accent.blue), 6))
                        ++(x < popover->center().x() ? leading : trailing);
            return trailing > 600 && leading < trailing / 2;
        },
        10s))
        << "the popover's Flag is not filled";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return (popover.reset(), !findPopover()); }, 10s));

    // The statistics page; a click on the treemap's first tile opens the inspector, and the page
    // lays itself out in what the inspector leaves: a margin of the canvas stands between its cards
    // and the inspector, which starts 290 points from the window's trailing edge.
    desktop.xdotool({ "key", "ctrl+2" });
    const auto tileRow = [](const PixelImage& image) -> std::optional<std::pair<int, int>> {
        // From the bottom up, a row with a long run of the tiles' pale colour: (its y, its run's start).
        for (int y = 1060; y > 700; y -= 4) {
            int run = 0;
            for (int x = 260; x < 1900; ++x) {
                const QColor pixel = colorAt(image, x, y);
                run = saturation(pixel) > 12 && pixel.lightness() > 170 ? run + 1 : 0;
                if (run == 120)
                    return std::pair { y, x - 119 };
            }
        }
        return std::nullopt;
    };
    std::optional<std::pair<int, int>> tile;
    ASSERT_TRUE(test::waitUntil([&] { return (tile = tileRow(screen())).has_value(); }, 30s)) << "no treemap";
    click(tile->second + 20, tile->first);
    const int inspectorLeft = window.right() + 1 - 290;
    const auto besideTheInspector = [&](const PixelImage& image) {
        // Along the tiles' row: tile colour left of the margin, and none in the last points before the inspector.
        bool tiles = false;
        for (int x = 260; x < inspectorLeft - 12; ++x) {
            const QColor pixel = colorAt(image, x, tile->first);
            tiles = tiles || (saturation(pixel) > 12 && pixel.lightness() > 170);
        }
        bool margin = true;
        for (int x = inspectorLeft - 8; x < inspectorLeft - 2; ++x) {
            const QColor pixel = colorAt(image, x, tile->first);
            margin = margin && !(saturation(pixel) > 12 && pixel.lightness() > 170);
        }
        return tiles && margin;
    };
    PixelImage shown;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            shown = screen();
            const auto row = tileRow(shown);
            if (row)
                tile = row; // the page laid itself out anew
            return row && besideTheInspector(shown);
        },
        30s))
        << "the statistics run under the inspector";
    keepScreen(shown, "maximised-1-statistics-inspector");
}

TEST_F(MainWindowEditsDesktopTest, TheNewContextSheetIsAnUnframedChildCentredOverTheWindowAndMovesWithIt)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(openNewContextSheet(main)) << "File ▸ New Context showed no sheet";
    const std::string sheet = activeWindow();
    keep("sheet-0-new-context");

    // A child of the main window, modal to it, without the window manager's frame and buttons.
    std::ostringstream mainHex;
    mainHex << std::hex << std::stoul(main);
    EXPECT_NE(property(desktop, sheet, "WM_TRANSIENT_FOR").find(mainHex.str()), std::string::npos);
    EXPECT_NE(property(desktop, sheet, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    EXPECT_NE(property(desktop, sheet, "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"), std::string::npos)
        << property(desktop, sheet, "_NET_FRAME_EXTENTS");
    const auto centredOverMain = [&] {
        const QRect window = windowGeometry(desktop, main);
        const QRect shown = windowGeometry(desktop, sheet);
        // The main window's frame: its title bar of about 20 pixels above the client area.
        return shown.width() == 320 && std::abs(shown.center().x() - window.center().x()) <= 2
            && std::abs(shown.center().y() - (window.center().y() - 10)) <= 3;
    };
    EXPECT_TRUE(test::waitUntil(centredOverMain, 10s)) << windowGeometry(desktop, sheet).x() << ","
                                                      << windowGeometry(desktop, sheet).y();

    // The user moves the main window: the sheet goes along, still over its middle.
    desktop.xdotool({ "windowmove", "--sync", main, "300", "120" });
    EXPECT_TRUE(test::waitUntil(centredOverMain, 10s)) << windowGeometry(desktop, sheet).x() << ","
                                                      << windowGeometry(desktop, sheet).y();
    keep("sheet-1-moved");
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s)) << "Escape left the sheet open";
}

// The New Context sheet chooses the productivity with the inspector's own control, in the light and
// the dark appearance alike (switched while the sheet shows): a track with the chosen segment
// raised on it in a clearly other shade, which moves to the other half at a click there; Add,
// once a name is typed, filled with the accent.
TEST_F(MainWindowEditsDesktopTest, TheNewContextSheetShowsItsProductivityChoiceInEitherAppearance)
{
    const auto settings = [&] {
        return UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), editsIdentifier());
    };
    settings().set("theme", std::string("light"));
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(openNewContextSheet(main)) << "File ▸ New Context showed no sheet";
    const QRect sheet = windowGeometry(desktop, activeWindow());

    const auto rgb = [](ColorToken token, Appearance appearance) {
        const Rgba color = ColorTable::color(token, appearance);
        return (std::uint32_t(color.red) << 16) | (std::uint32_t(color.green) << 8) | color.blue;
    };
    const auto close = [](std::uint32_t pixel, std::uint32_t color, int tolerance) {
        for (const int shift : { 16, 8, 0 })
            if (std::abs(int((pixel >> shift) & 0xFF) - int((color >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    };
    // The middles of the raised segment and of the bare track, on the first row of the sheet
    // that holds a long run of each side by side; none without such a row.
    struct Picker {
        int y;
        int raised;
        int track;
    };
    const auto picker = [&](Appearance appearance) -> std::optional<Picker> {
        const std::uint32_t raised = rgb(ColorToken::selectedSegment, appearance);
        const std::uint32_t track = rgb(ColorToken::neutralFill, appearance);
        const PixelImage shown = screen();
        for (int y = sheet.top(); y <= sheet.bottom(); ++y) {
            std::pair<int, int> raisedRun { 0, 0 }, trackRun { 0, 0 }; // first x, length
            std::pair<int, int> current { 0, 0 };
            std::uint32_t running = 0;
            for (int x = sheet.left(); x <= sheet.right() + 1; ++x) {
                const std::uint32_t pixel = x <= sheet.right() ? shown.pixel(x, y) & 0xFFFFFF : 0x1000000;
                const std::uint32_t kind = close(pixel, raised, 3) ? raised : close(pixel, track, 3) ? track : 0x1000000;
                if (kind == running && kind != 0x1000000) {
                    ++current.second;
                    continue;
                }
                if (running == raised && current.second > raisedRun.second)
                    raisedRun = current;
                if (running == track && current.second > trackRun.second)
                    trackRun = current;
                running = kind;
                current = { x, 1 };
            }
            if (raisedRun.second >= 50 && trackRun.second >= 50)
                return Picker { y, raisedRun.first + raisedRun.second / 2, trackRun.first + trackRun.second / 2 };
        }
        return std::nullopt;
    };

    std::optional<Picker> light;
    ASSERT_TRUE(test::waitUntil([&] { return (light = picker(Appearance::light)).has_value(); }, 30s))
        << "no productivity picker in the light sheet";
    EXPECT_LT(light->raised, light->track) << "Productive is not the chosen segment";
    keep("new-context-productivity-light");

    settings().set("theme", std::string("dark"));
    std::optional<Picker> dark;
    ASSERT_TRUE(test::waitUntil([&] { return (dark = picker(Appearance::dark)).has_value(); }, 30s))
        << "no productivity picker in the dark sheet";
    EXPECT_LT(dark->raised, dark->track);
    const std::uint32_t raised = rgb(ColorToken::selectedSegment, Appearance::dark);
    const std::uint32_t track = rgb(ColorToken::neutralFill, Appearance::dark);
    EXPECT_FALSE(close(raised, track, 30)) << "the chosen segment hardly differs from the track";

    // A name typed into the field, where the keyboard is when the sheet opens, fills Add.
    const auto accentPixels = [&] {
        const std::uint32_t accent = rgb(ColorToken::accent, Appearance::dark);
        const PixelImage shown = screen();
        int filled = 0;
        for (int y = sheet.top(); y <= sheet.bottom(); ++y)
            for (int x = sheet.left(); x <= sheet.right(); ++x)
                filled += close(shown.pixel(x, y) & 0xFFFFFF, accent, 6) ? 1 : 0;
        return filled;
    };
    const int unnamed = accentPixels();
    desktop.xdotool({ "type", "--delay", "50", "Ad" });
    EXPECT_TRUE(test::waitUntil([&] { return accentPixels() > unnamed + 800; }, 30s)) << "Add is not filled with the accent";

    desktop.xdotool({ "mousemove", "--sync", std::to_string(dark->track), std::to_string(dark->y), "click", "1" });
    desktop.xdotool({ "mousemove", "1900", "1070" }); // the pointer off the picker, which it would cut
    EXPECT_TRUE(test::waitUntil(
        [&] {
            dark = picker(Appearance::dark);
            return dark && dark->raised > dark->track;
        },
        30s))
        << "a click on Unproductive did not raise it";
    keep("new-context-productivity-dark");

    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s)) << "Escape left the sheet open";
}

// The delete confirmation asks in the alert the helper's Quit asks in: a sheet of the main
// window without the window manager's frame (so without minimise and maximise), over its middle;
// Escape keeps the context.
TEST_F(MainWindowEditsDesktopTest, TheDeleteAlertIsAnUnframedSheetOverTheWindowThatEscapeCancels)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::vector<Band> rows = settledBars();
    ASSERT_EQ(rows.size(), 3u);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(rows[0].left + 6), std::to_string(rows[0].top + 20), "click", "1" });
    desktop.xdotool({ "mousemove", "1900", "1070" });
    ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "ctrl+BackSpace" }); })) << "Ctrl+Backspace asked nothing";
    const std::string alert = activeWindow();
    keep("delete-alert");

    std::ostringstream mainHex;
    mainHex << std::hex << std::stoul(main);
    EXPECT_NE(property(desktop, alert, "WM_TRANSIENT_FOR").find(mainHex.str()), std::string::npos);
    EXPECT_NE(property(desktop, alert, "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"), std::string::npos)
        << property(desktop, alert, "_NET_FRAME_EXTENTS");
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const QRect window = windowGeometry(desktop, main);
            const QRect shown = windowGeometry(desktop, alert);
            // The main window's frame: its title bar of about 20 pixels above the client area.
            return std::abs(shown.center().x() - window.center().x()) <= 2
                && std::abs(shown.center().y() - (window.center().y() - 10)) <= 3;
        },
        10s))
        << windowGeometry(desktop, alert).x() << "," << windowGeometry(desktop, alert).y();
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s)) << "Escape left the alert open";
    EXPECT_EQ(contexts().size(), 3u) << "Escape deleted the context";
}

// A sheet's pop-ups open at their controls, the first time and however the sheet was opened:
// the Project menu of a New Context sheet opened with Ctrl+N hangs from its button inside the
// sheet, each of three times, and the project picked there is the context's once Return adds it;
// the provider list of the run's first Add Connection sheet opens over its box.
TEST_F(MainWindowEditsDesktopTest, ASheetsMenuAndListOpenAtTheirControlsTheFirstTime)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    for (int opening = 1; opening <= 3; ++opening) {
        ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "ctrl+n" }); })) << "Ctrl+N showed no sheet";
        const std::string sheet = activeWindow();
        ASSERT_TRUE(test::waitUntil([&] { return desktop.inputFocus() == sheet; }, 30s)) << "the sheet took no keyboard";
        const std::string name = "Picked by hand " + std::to_string(opening);
        desktop.xdotool({ "type", "--delay", "10", name });
        const QRect shown = windowGeometry(desktop, sheet);
        // The Project button, right of its label in the sheet's second block.
        const QRect menu = popUpAt(desktop, { main, sheet }, shown.x() + 130, shown.y() + 99);
        keep("sheet-menu-" + std::to_string(opening));
        ASSERT_FALSE(menu.isNull()) << "opening " << opening << ": the Project button opened no menu";
        ASSERT_TRUE(shown.contains(menu.topLeft())) << "opening " << opening << ": the menu at " << menu.x() << ","
                                                    << menu.y() << ", the sheet at " << shown.x() << "," << shown.y();
        click(menu.center().x(), menu.bottom() - 8); // No Project, the last item
        ASSERT_TRUE(test::waitUntil([&] { return windowsBut(desktop, editsIdentifier(), { main, sheet }).empty(); }, 30s))
            << "opening " << opening << ": the menu stayed open";
        desktop.xdotool({ "key", "Return" });
        EXPECT_TRUE(test::waitUntil(
            [&] { return number("SELECT project_set_by_user FROM contexts WHERE name = '" + name + "'") == 1; }, 30s))
            << "opening " << opening << ": no context with the project chosen by hand: " << contexts().back();
        ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == main; }, 30s)) << "the sheet stayed open";
    }

    // Settings ▸ Models ▸ Add Connection, the first of the run.
    const auto models = settingsPage(desktop, main, 260, "Models");
    ASSERT_TRUE(models) << "Settings… did not open on Models";
    const auto& [settings, page] = *models;
    ASSERT_TRUE(untilSheet(settings, [&] { click(page.x() + 300, page.y() + 40); })) << "Add Connection showed no sheet";
    const std::string connection = activeWindow();
    const QRect shown = windowGeometry(desktop, connection);
    const QRect list = popUpAt(desktop, { main, settings, connection }, shown.x() + 250, shown.y() + 62);
    keep("sheet-provider-list");
    ASSERT_FALSE(list.isNull()) << "the provider box opened no list";
    EXPECT_TRUE(shown.contains(list.topLeft())) << "the list at " << list.x() << "," << list.y() << ", the sheet at "
                                                << shown.x() << "," << shown.y();
}

// A click on the main window behind a sheet is refused and leaves the keyboard with the sheet:
// what is typed next names the new context, and Return adds it.
TEST_F(MainWindowEditsDesktopTest, AClickBehindASheetLeavesItTheKeyboard)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "ctrl+n" }); })) << "Ctrl+N showed no sheet";
    const std::string sheet = activeWindow();
    ASSERT_TRUE(test::waitUntil([&] { return desktop.inputFocus() == sheet; }, 30s)) << "the sheet took no keyboard";
    click(1200, 800); // the timetable, below the sheet
    EXPECT_TRUE(test::waitUntil([&] { return desktop.inputFocus() == sheet && activeWindow() == sheet; }, 30s))
        << "the keyboard stayed with the main window: focus " << desktop.inputFocus();
    desktop.xdotool({ "type", "--delay", "10", "Typed after a click behind" });
    desktop.xdotool({ "key", "Return" });
    EXPECT_TRUE(test::waitUntil([&] { return contexts().back() == "4 Typed after a click behind"; }, 30s))
        << "the typing did not reach the sheet";
}

// Settings ▸ Rules ▸ Quick judgment: the model button's picker lies whole on the screen, even
// where the button is near its bottom and the picker is taller than the room under it.
TEST_F(MainWindowEditsDesktopTest, TheRuleEditorsModelPickerLiesWholeOnTheScreen)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const QRect picker = openQuickJudgmentModelPicker(main);
    keep("model-picker");
    ASSERT_FALSE(picker.isNull()) << "the model button opened no picker";
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(picker))
        << "the picker at " << picker.x() << "," << picker.y() << " " << picker.width() << "x" << picker.height();
}

// Each click on a day's add-break button adds a break and leaves the button under the pointer:
// two clicks on the same spot add two breaks to Monday, which Done stores.
TEST_F(MainWindowEditsDesktopTest, TheWorkScheduleSheetKeepsItsAddButtonUnderThePointerAsItGrows)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto flow = settingsPage(desktop, main, 222, "Flow");
    ASSERT_TRUE(flow) << "Settings… did not open on Flow";
    const auto& [settings, page] = *flow;
    ASSERT_TRUE(untilSheet(settings, [&] { click(page.x() + 811, page.y() + 111); })) << "Edit Schedule… showed no sheet";
    const std::string sheet = activeWindow();
    const QRect shown = windowGeometry(desktop, sheet);
    // Monday's add-break button, right of its hours.
    const int x = shown.x() + 379, y = shown.y() + 101;
    click(x, y);
    ASSERT_TRUE(test::waitUntil([&] { return windowGeometry(desktop, sheet).height() > shown.height(); }, 30s))
        << "the first click added no break";
    keep("work-schedule-one-break");
    click(x, y);
    const auto breaks = [&] {
        const auto data = UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()),
            editsIdentifier())
                              .data("workSchedule");
        return data ? WorkSchedule::fromJsonData(*data)[2].breaks.size() : 0;
    };
    ASSERT_TRUE(test::waitUntil([&] { return windowGeometry(desktop, sheet).height() > shown.height() + 40; }, 30s))
        << "the second click added no break";
    keep("work-schedule-two-breaks");
    desktop.xdotool({ "key", "Return" }); // Done
    EXPECT_TRUE(test::waitUntil([&] { return breaks() == 2; }, 30s)) << breaks() << " breaks stored for Monday";
}

// What a reader finds of one language in the windows of some processes: every text an element of
// theirs shows that is a text of the language's table and not of the other's.
std::vector<std::string> textsOf(const test::TableTexts& language, const std::vector<test::AccessibleElement>& shown)
{
    std::vector<std::string> found;
    for (const auto& element : shown)
        for (const auto& line : element.lines())
            if (language.holds(line))
                found.push_back(element.role + " \"" + line + "\"");
    return found;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string text;
    for (const auto& line : texts)
        text += "\n  " + line;
    return text;
}

TEST_F(AppDesktopTest, ALanguageSwitchRedrawsEveryWindowOfBothPrograms)
{
    // The helper shows its nudge over every open productive context while it records.
    UserDefaults preferences(
        SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel");
    preferences.set("recordingEnabled", true);
    preferences.set(ContextSettings::Keys::nudgeWindowAlways, true);
    // The windows are read as a screen reader reads them, on the accessibility bus of the test's session.
    ASSERT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true));
    const test::ScopedEnvironment session({ { "DBUS_SESSION_BUS_ADDRESS", bus.address() } });
    const test::TableTexts english(
        test::sourcePath("share/Localizable/en.json"), test::sourcePath("share/Localizable/ko.json"));
    const test::TableTexts korean(
        test::sourcePath("share/Localizable/ko.json"), test::sourcePath("share/Localizable/en.json"));

    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(test::waitUntil([] { return !helpers().here.empty(); }, 30s)) << "the bundle's helper is not running";
    const std::set<int> programs { app->pid(), helpers().here.front().pid };
    ASSERT_TRUE(placeWindow());
    const auto shown = [&] { return test::showingElements(programs); };
    const auto waitFor = [&](std::string_view role, std::string_view name) {
        std::optional<test::AccessibleElement> found;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                for (auto& candidate : shown())
                    if ((role.empty() || candidate.role == role) && candidate.name == name
                        && !candidate.frame.isEmpty())
                        found = candidate;
                return found.has_value();
            },
            30s))
            << "no " << role << " \"" << name << "\" came";
        return found;
    };
    const auto click = [&](const QRect& frame) {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(frame.center().x()), std::to_string(frame.center().y()),
            "click", "1" });
    };
    const auto windowTitled = [&](const std::string& title) {
        return desktop.waitForWindow({ "--name", "^" + title + "$" }, std::chrono::seconds(30));
    };

    // The statistics, made on their first showing and kept, then the timeline again.
    const auto showSection = [&](const char* key) {
        desktop.xdotool({ "windowactivate", "--sync", desktop.shownWindow({ "--name", "^Quorvel$" }) });
        desktop.xdotool({ "key", key });
    };
    showSection("ctrl+2");
    ASSERT_TRUE(waitFor("", "Open Contexts"));
    showSection("ctrl+1");

    // The inspector of the top row's context.
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    std::vector<Band> bars;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return (bars = rowBars(capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }))).size() == 3;
        },
        30s));
    desktop.xdotool({ "mousemove", "--sync", "300", std::to_string(bars.front().top + 12), "click", "1" });
    ASSERT_TRUE(waitFor("", "Copy All"));
    // The helper's context monitor from the toolbar, out of the settings window's way, and its nudge.
    const auto monitorButton = waitFor("push button", "Context Monitor");
    ASSERT_TRUE(monitorButton);
    std::string monitor;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            click(monitorButton->frame); // again when the first click came before the window took it
            monitor = desktop.waitForWindow({ "--name", "^Context Monitor$" }, std::chrono::seconds(5));
            return !monitor.empty();
        },
        30s))
        << "the toolbar's button did not open the context monitor";
    desktop.xdotool({ "windowsize", "--sync", monitor, "480", "420" });
    desktop.xdotool({ "windowmove", "--sync", monitor, "0", "620" });
    const std::set<std::string, std::less<>> nudgeTitles { "Back to work?", "What's next?", "Welcome back" };
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return std::ranges::any_of(shown(), [&](const auto& shown) { return nudgeTitles.contains(shown.name); });
        },
        30s))
        << "no nudge came";

    // The settings window, each of its pages in turn, which builds them; then its language picker.
    desktop.xdotool({ "windowactivate", "--sync", desktop.shownWindow({ "--name", "^Quorvel$" }) });
    desktop.xdotool({ "key", "ctrl+comma" });
    ASSERT_FALSE(windowTitled("General").empty()) << "Settings… did not open the settings window";
    const std::string settingsWindow = desktop.shownWindow({ "--name", "^General$" });
    const QRect settings = windowGeometry(desktop, settingsWindow);
    // The sidebar's rows but its gaps, titled in the language shown.
    const auto tabs = [&] {
        std::vector<std::pair<QRect, std::string>> rows;
        for (const auto& row : test::showingElements({ app->pid() }))
            if (row.role == "list item" && !row.name.empty() && settings.contains(row.frame.center())
                && row.frame.right() < settings.left() + SettingsWindow::sidebarWidth)
                rows.emplace_back(row.frame, row.name);
        return rows;
    };
    const auto everyPage = [&](const std::function<void(const std::string& page)>& check) {
        const auto rows = tabs();
        ASSERT_GE(rows.size(), 10u);
        for (const auto& [frame, title] : rows) {
            click(frame);
            ASSERT_FALSE(windowTitled(title).empty()) << "the page " << title << " did not show";
            check(title);
        }
        click(rows.front().first);
    };
    everyPage([](const std::string&) {});
    // The picker reads out the language it shows: it is the combo box on the line of its title.
    const auto choose = [&](std::string_view title, std::string_view language) {
        const auto label = waitFor("label", title);
        ASSERT_TRUE(label);
        std::optional<QRect> box;
        for (const auto& candidate : shown())
            if (candidate.role == "combo box"
                && std::abs(candidate.frame.center().y() - label->frame.center().y()) < 12)
                box = candidate.frame;
        ASSERT_TRUE(box) << "no picker beside \"" << title << "\"";
        click(*box);
        const auto item = waitFor("list item", language);
        ASSERT_TRUE(item);
        click(item->frame);
    };

    // English to Korean: nothing of the English table stays in either program's windows, nor on
    // any settings page.
    choose("Language", "한국어");
    std::vector<std::string> left;
    EXPECT_TRUE(test::waitUntil([&] { return (left = textsOf(english, shown())).empty(); }, 30s))
        << "still in English:" << joined(left);
    keepScreen(capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }), "language-korean");
    everyPage([&](const std::string& page) {
        EXPECT_EQ(joined(textsOf(english, test::showingElements({ app->pid() }))), "") << "on the page " << page;
    });
    // The statistics made before the switch, shown again; then the settings window in front.
    const auto statistics = [&](std::string_view title, const auto& left) {
        showSection("ctrl+2");
        EXPECT_TRUE(waitFor("", title));
        EXPECT_EQ(joined(left(test::showingElements({ app->pid() }))), "") << "on the statistics";
        showSection("ctrl+1");
        desktop.xdotool({ "windowactivate", "--sync", settingsWindow });
    };
    statistics("열린 맥락", [&](const auto& elements) { return textsOf(english, elements); });

    // And back: nothing Korean is left, but the picker's own name of the language.
    choose("언어", "English");
    const auto hangul = [&](const std::vector<test::AccessibleElement>& elements) {
        std::vector<std::string> found = textsOf(korean, elements);
        for (const auto& row : elements)
            for (const auto& line : row.lines())
                if (line != "한국어" && line.find_first_of("\xEA\xEB\xEC\xED") != std::string::npos)
                    found.push_back(row.role + " \"" + line + "\"");
        return found;
    };
    EXPECT_TRUE(test::waitUntil([&] { return (left = hangul(shown())).empty(); }, 30s))
        << "still in Korean:" << joined(left);
    everyPage([&](const std::string& page) {
        EXPECT_EQ(joined(hangul(test::showingElements({ app->pid() }))), "") << "on the page " << page;
    });
    statistics("Open Contexts", hangul);
}

// The staged app read as a screen reader reads it, on the accessibility bus of the test's session:
// each test in a process of its own, as the reader keeps the first session it was given.
class AppScreenReaderDesktopTest : public AppDesktopTest {
protected:
    AppScreenReaderDesktopTest() { EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); }

    UserDefaults preferences() const
    {
        return UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel");
    }

    // An element of the program's windows of that name (and role, unless empty), once it shows.
    std::optional<test::AccessibleElement> waitFor(
        int pid, std::string_view role, std::string_view name, std::chrono::seconds timeout = 30s) const
    {
        return waitForAny(pid, role, { std::string(name) }, timeout);
    }
    std::optional<test::AccessibleElement> waitForAny(int pid, std::string_view role,
        const std::set<std::string, std::less<>>& names, std::chrono::seconds timeout = 30s) const
    {
        std::optional<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                for (auto& candidate : test::showingElements({ pid }))
                    if ((role.empty() || candidate.role == role) && names.contains(candidate.name)
                        && !candidate.frame.isEmpty())
                        found = candidate;
                return found.has_value();
            },
            timeout);
        return found;
    }

    // The bundle's app with its helper, which shows the nudge card at all times while it records;
    // the helper's process id once it runs and the main window is placed, none else.
    std::optional<int> startShowingTheNudge(std::unique_ptr<test::Subprocess>& app) const
    {
        preferences().set("recordingEnabled", true);
        preferences().set("contextNudgeWindowAlways", true);
        app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
        if (!test::waitUntil([] { return !helpers().here.empty(); }, 30s) || !placeWindow())
            return std::nullopt;
        const int helper = helpers().here.front().pid;
        // The card looks again every second at the areas it keeps clear of, so the window just
        // placed may move it once more: it is at rest once it stayed put over more than a second.
        const std::string card = desktop.waitForWindow({ "--pid", std::to_string(helper) });
        if (card.empty())
            return std::nullopt;
        auto place = desktop.geometry(card);
        const bool atRest = test::waitUntil(
            [&] {
                std::this_thread::sleep_for(1500ms);
                const auto before = std::exchange(place, desktop.geometry(card));
                return before == place;
            },
            30s);
        return atRest ? std::optional(helper) : std::nullopt;
    }

    // Opens the helper's context monitor with the main window's toolbar button; its window, empty
    // when it never came. The button is clicked again when a click came before the window took it.
    std::string openMonitorFromToolbar(int app) const
    {
        const auto button = waitFor(app, "push button", "Context Monitor");
        if (!button)
            return {};
        std::string monitor;
        test::waitUntil(
            [&] {
                click(button->frame);
                monitor = desktop.waitForWindow({ "--name", "^Context Monitor$" }, std::chrono::seconds(5));
                return !monitor.empty();
            },
            30s);
        return monitor;
    }

    void click(const QRect& frame) const
    {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(frame.center().x()), std::to_string(frame.center().y()),
            "click", "1" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    }

    PixelImage screen() const { return capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }); }

    // The sheet that opened over `main` (the window that is active then); its frame on the screen.
    std::optional<QRect> sheetOver(const std::string& main) const
    {
        std::string sheet;
        if (!test::waitUntil([&] { return (sheet = desktop.activeWindow()) != main && !sheet.empty(); }, 30s))
            return std::nullopt;
        return windowGeometry(desktop, sheet);
    }

    // Where an element of a sheet is on the screen: the reader may find a sheet's elements at their
    // places inside the sheet rather than on the screen.
    static QRect onScreen(const QRect& frame, const QRect& sheet)
    {
        return sheet.contains(frame) ? frame : frame.translated(sheet.topLeft());
    }

    // Starts the app with its latest context in two sessions, one after the other, and opens Split
    // Sessions… from the later session's menu in the inspector; the sheet's frame, none (the reason
    // reported) when it did not show.
    std::optional<QRect> openSplitSheet(std::unique_ptr<test::Subprocess>& app)
    {
        {
            SQLiteConnection copy(home / "data" / "Quorvel" / "quorvel.sqlite");
            const auto times = copy.query("SELECT created_at, last_activity_at FROM contexts WHERE id = 3", {},
                [](const SQLiteConnection::Row& row) { return std::pair(row.int64(0), row.int64(1)); }).front();
            const std::int64_t middle = (times.first + times.second) / 2;
            copy.run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES "
                     "(1, 3, 'Drafting the plan', ?, ?), (2, 3, 'Reviewing the plan', ?, ?)",
                { times.first, middle, middle, times.second });
            copy.run("UPDATE activities SET end_at = ?, session_id = 1 WHERE id = 103", { middle });
            copy.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
                     "prompt_version) VALUES (104, 1, ?, ?, 'Editor', 'Reading the plan again', '[]', 3, 2, 22)",
                { middle, times.second });
        }
        app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
        std::vector<Band> bars;
        if (!placeWindow() || !test::waitUntil([&] { return (bars = rowBars(screen())).size() == 3; }, 30s)) {
            ADD_FAILURE() << "the main window shows no rows";
            return std::nullopt;
        }
        click(QRect(bars.front().left + 6, bars.front().top + 20, 1, 1)); // selects the latest context
        const auto session = waitFor(app->pid(), "", "Reviewing the plan");
        if (!session) {
            ADD_FAILURE() << "the inspector shows no session";
            return std::nullopt;
        }
        // Its menu's one item, once the menu shows (a window of the app's more).
        const auto windows = [&] {
            const std::string found = desktop.xdotool({ "search", "--onlyvisible", "--pid", std::to_string(app->pid()) });
            return std::ranges::count(found, '\n');
        };
        const auto before = windows();
        desktop.xdotool({ "mousemove", "--sync", std::to_string(session->frame.center().x()),
            std::to_string(session->frame.center().y()), "click", "3" });
        if (!test::waitUntil([&] { return windows() > before; }, 30s)) {
            ADD_FAILURE() << "the session's row showed no menu";
            return std::nullopt;
        }
        const std::string main = desktop.activeWindow();
        desktop.xdotool({ "key", "Down", "Return" });
        const auto sheet = sheetOver(main);
        if (!sheet)
            ADD_FAILURE() << "Split Sessions… showed no sheet";
        return sheet;
    }

    // The split sheet's boxes from the top.
    static std::vector<test::AccessibleElement> splitBoxes(int app)
    {
        std::vector<test::AccessibleElement> found;
        for (auto& element : test::showingElements({ app }))
            if (element.role == "check box" && !element.frame.isEmpty())
                found.push_back(std::move(element));
        std::ranges::sort(found, [](const auto& a, const auto& b) { return a.frame.top() < b.frame.top(); });
        return found;
    }
    static std::vector<bool> splitChecks(int app)
    {
        std::vector<bool> states;
        for (const auto& box : splitBoxes(app))
            states.push_back(box.isSelected);
        return states;
    }

    const test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
    mutable X11ScreenCapture capture { desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}) };
};

// The pixels of Firefox's orange inside an area: its icon, not the generic one, is drawn there.
int firefoxOrange(const PixelImage& image, const QRect& area)
{
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width - 1); ++x) {
            const QColor pixel = colorAt(image, x, y);
            count += pixel.red() > 200 && pixel.green() > 60 && pixel.green() < 180 && pixel.blue() < 90 ? 1 : 0;
        }
    return count;
}

// The latest context was worked on in Firefox, which the user also keeps from being recorded: its
// row in the timetable and its line among the blocked apps show Firefox's own icon, found through
// the desktop's entry for Firefox ESR and the icon theme.
TEST_F(AppScreenReaderDesktopTest, FirefoxsOwnIconShowsInATimetableRowAndAmongTheBlockedApps)
{
    ASSERT_TRUE(fs::exists("/usr/share/applications/firefox-esr.desktop")) << "Firefox ESR is not installed";
    workedOnInFirefox(home / "data" / "Quorvel" / "quorvel.sqlite");
    preferences().set("blockedAppBundleIDs", SettingsValue(std::vector<std::string> { "org.mozilla.firefox" }));

    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    std::vector<Band> bars;
    ASSERT_TRUE(test::waitUntil([&] { return (bars = rowBars(screen())).size() == 3; }, 30s));
    // The top row, the latest context's: its name column holds the icon.
    const QRect row(250, bars.front().top, 230, bars.front().bottom - bars.front().top + 1);
    PixelImage shown;
    EXPECT_TRUE(test::waitUntil([&] { return firefoxOrange(shown = screen(), row) >= 8; }, 30s))
        << "the row shows no Firefox icon";
    keepScreen(shown, "icons-0-row");

    desktop.xdotool({ "key", "ctrl+comma" });
    ASSERT_FALSE(desktop.waitForWindow({ "--name", "^General$" }, 30s).empty()) << "no settings window";
    const auto privacy = waitFor(app->pid(), "list item", "Privacy");
    ASSERT_TRUE(privacy) << "no Privacy page in the settings' sidebar";
    click(privacy->frame);
    const auto firefox = waitFor(app->pid(), "", "Firefox ESR");
    ASSERT_TRUE(firefox) << "the blocked apps do not name Firefox ESR";
    // The 20-point icon before the name.
    const QRect icon(firefox->frame.left() - 30, firefox->frame.top() - 6, 30, firefox->frame.height() + 12);
    EXPECT_TRUE(test::waitUntil([&] { return firefoxOrange(shown = screen(), icon) >= 8; }, 30s))
        << "the blocked app shows no Firefox icon";
    keepScreen(shown, "icons-1-blocked");
}

// With recording on, the flow bar floats over the timeline, over the statistics after a switch
// and over the timeline again: its switch is drawn where it was at first.
TEST_F(AppScreenReaderDesktopTest, TheFlowBarStaysOverTheTimelineAndTheStatisticsAcrossSwitches)
{
    preferences().set("recordingEnabled", true);
    // Flow stays off whatever the day: the test's noon falls in the standard schedule on weekdays.
    preferences().set("workScheduleEnabled", false);
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    const auto bar = waitFor(app->pid(), "", "Turn On Flow Mode");
    ASSERT_TRUE(bar) << "no flow bar";
    // The switch at the bar's leading end: the pixels of its symbol, in the label's near-black ink
    // (what shows through the bar, such as the red line of now, is lighter).
    const QRect button(bar->frame.left() + 2, bar->frame.top() + 2, 36, bar->frame.height() - 4);
    const auto symbol = [&](const PixelImage& image) {
        std::set<std::pair<int, int>> dark;
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x)
                if (colorAt(image, x, y).lightness() < 100)
                    dark.emplace(x, y);
        return dark;
    };
    std::set<std::pair<int, int>> first;
    ASSERT_TRUE(test::waitUntil([&] { return (first = symbol(screen())).size() >= 10; }, 30s)) << "no switch on the bar";
    // The symbol where it was, but for a few pixels of its edge over another background.
    PixelImage shown;
    const auto barShown = [&](const char* name) {
        const bool found = test::waitUntil(
            [&] {
                const auto now = symbol(shown = screen());
                const auto kept = std::ranges::count_if(first, [&](const auto& pixel) { return now.contains(pixel); });
                return kept * 10 >= static_cast<std::ptrdiff_t>(first.size()) * 9 && now.size() * 10 <= first.size() * 11;
            },
            30s);
        keepScreen(shown, name);
        return found;
    };
    const auto section = [&](const char* key) {
        desktop.xdotool({ "windowactivate", "--sync", desktop.shownWindow({ "--name", "^Quorvel$" }) });
        desktop.xdotool({ "key", key });
    };
    EXPECT_TRUE(barShown("flow-bar-0-timeline"));
    const PixelImage overTimeline = shown;
    section("ctrl+2");
    ASSERT_TRUE(waitFor(app->pid(), "", "Open Contexts")) << "no statistics";
    EXPECT_TRUE(barShown("flow-bar-1-statistics")) << "the statistics cover the flow bar";
    // Nothing behind the bar reads through it: between the round ends of its capsule the bar over
    // the statistics (their cards' texts and lines behind it) is the bar over the timeline (the
    // line of now and the hours' lines behind it there).
    const QRect band = bar->frame.adjusted(bar->frame.height() / 2, 3, -bar->frame.height() / 2, -3);
    int through = 0;
    int most = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor before = colorAt(overTimeline, x, y);
            const QColor after = colorAt(shown, x, y);
            const int difference = std::max({ std::abs(before.red() - after.red()),
                std::abs(before.green() - after.green()), std::abs(before.blue() - after.blue()) });
            most = std::max(most, difference);
            through += difference > 16 ? 1 : 0;
        }
    }
    EXPECT_EQ(through, 0) << "what lies behind the bar shows through it, by up to " << most << " levels";
    section("ctrl+1");
    ASSERT_TRUE(test::waitUntil([&] { return rowBars(screen()).size() == 3; }, 30s)) << "no timeline";
    EXPECT_TRUE(barShown("flow-bar-2-timeline")) << "the timeline covers the flow bar";
}

// A figure switched in the helper's context monitor, from its flow bar's menu, is switched for
// the app too: the settings' Menu Bar page shows it as the monitor left it, and ticked again
// there, it comes back in the monitor's bar.
TEST_F(AppScreenReaderDesktopTest, AFigureHiddenInTheMonitorsFlowBarComesBackFromTheSettings)
{
    preferences().set("recordingEnabled", true);
    preferences().set("workScheduleEnabled", false); // flow stays as the test turns it
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(test::waitUntil([] { return !helpers().here.empty(); }, 30s)) << "the bundle's helper is not running";
    const int helper = helpers().here.front().pid;
    ASSERT_TRUE(placeWindow());
    const std::string main = desktop.shownWindow({ "--class", "co.brenlow.quorvel" });
    const std::string monitor = openMonitorFromToolbar(app->pid());
    ASSERT_FALSE(monitor.empty()) << "the toolbar's button did not open the context monitor";
    // Where the settings window, at the screen's top right, leaves it whole.
    desktop.xdotool({ "windowmove", "--sync", monitor, "0", "500" });

    // Flow on, so that the monitor's bar shows today's time and share after its count.
    const auto flowSwitch = [&] { return waitForAny(helper, "push button", { "Turn On Flow Mode", "Turn Off Flow Mode" }); };
    const auto turnOn = flowSwitch();
    ASSERT_TRUE(turnOn) << "no flow bar in the context monitor";
    if (turnOn->name == "Turn On Flow Mode")
        click(turnOn->frame);
    ASSERT_TRUE(waitFor(helper, "push button", "Turn Off Flow Mode")) << "the monitor's switch did not turn flow on";
    // How far the bar's ink reaches right of its switch (the bar stays centred in the toolbar).
    const auto reach = [&] {
        const auto shown = flowSwitch();
        if (!shown)
            return 0;
        const PixelImage image = screen();
        int right = shown->frame.left();
        for (int y = shown->frame.top(); y <= shown->frame.bottom(); ++y)
            for (int x = shown->frame.left(); x < std::min(image.width, shown->frame.left() + 360); ++x)
                if (colorAt(image, x, y).lightness() < 140)
                    right = std::max(right, x);
        return right - shown->frame.left();
    };
    int withTime = 0;
    // Once the totals are in and the bar has settled.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const int before = withTime;
            return (withTime = reach()) == before && withTime > 100;
        },
        30s))
        << "the monitor's bar shows no figures after its switch";

    // A right-click on the figures opens the bar's menu (a pop-up without a title, of the helper's
    // own); its middle item is "Productive Time Today".
    const auto helperWindows = [&] {
        std::set<std::string> windows;
        std::istringstream found(desktop.xdotool({ "search", "--onlyvisible", "--pid", std::to_string(helper) }));
        for (std::string window; found >> window;)
            windows.insert(window);
        return windows;
    };
    const std::set<std::string> before = helperWindows();
    const auto shown = flowSwitch();
    ASSERT_TRUE(shown);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(shown->frame.right() + 16),
        std::to_string(shown->frame.center().y()), "click", "3" });
    std::string menu;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const auto& window : helperWindows())
                if (!before.contains(window) && desktop.geometry(window).height > 0)
                    menu = window;
            return !menu.empty();
        },
        30s))
        << "the monitor's flow bar opened no menu";
    const auto area = desktop.geometry(menu);
    click(QRect(area.x, area.y, area.width, area.height));
    EXPECT_TRUE(test::waitUntil([&] { return reach() < withTime - 40; }, 30s)) << "the monitor's bar still shows the time";

    const std::string settings = openSettingsWith(desktop, main);
    ASSERT_FALSE(settings.empty()) << "Settings… did not open the settings window";
    desktop.xdotool({ "windowmove", "--sync", settings, "1000", "0" });
    const auto page = waitFor(app->pid(), "list item", "Menu Bar");
    ASSERT_TRUE(page) << "no Menu Bar page in the settings' sidebar";
    click(page->frame);
    const std::string time = "Productive Time Today";
    std::optional<test::AccessibleElement> box;
    EXPECT_TRUE(test::waitUntil([&] { return (box = waitFor(app->pid(), "check box", time)) && !box->isSelected; }, 30s))
        << "the settings still tick the time the monitor hid";
    ASSERT_TRUE(box);
    if (!box->isSelected)
        click(box->frame);
    desktop.xdotool({ "windowactivate", "--sync", monitor });
    EXPECT_TRUE(test::waitUntil([&] { return reach() >= withTime - 4; }, 30s)) << "the monitor's bar keeps the time hidden";
    keepScreen(screen(), "monitor-flow-bar-time");
}

// The elements of these programs that assistive technology finds, once some of them answer.
std::vector<test::AccessibleElement> waitForElements(const std::set<int>& programs,
    const std::function<bool(const test::AccessibleElement&)>& wanted, std::chrono::seconds timeout = 30s)
{
    std::vector<test::AccessibleElement> found;
    test::waitUntil(
        [&] {
            found.clear();
            for (auto& element : test::showingElements(programs))
                if (wanted(element) && !element.frame.isEmpty())
                    found.push_back(std::move(element));
            return !found.empty();
        },
        timeout);
    return found;
}

// The tooltips of the program's windows that say `text`, once one shows.
std::vector<test::AccessibleElement> tooltipsSaying(int pid, const std::string& text)
{
    return waitForElements({ pid }, [&](const auto& element) {
        std::string said = element.name + element.text;
        for (auto at = said.find("\u00A0"); at != std::string::npos; at = said.find("\u00A0", at))
            said.replace(at, 2, " "); // the tooltip keeps its spaces as non-breaking ones
        return element.role == "tool tip" && said.find(text) != std::string::npos;
    });
}

// The inspector of the latest context, which the app opens on it: six notes and four sessions, so
// that its detail area scrolls.
class InspectorScreenReaderDesktopTest : public AppScreenReaderDesktopTest {
protected:
    static constexpr int sessionCount = 4;
    static constexpr int noteCount = 6;

    InspectorScreenReaderDesktopTest()
    {
        SQLiteConnection copy(storeCopy());
        const auto spans = copy.query("SELECT start_at, end_at FROM activities WHERE id = 103", {},
            [](const SQLiteConnection::Row& row) { return std::pair(row.int64(0), row.int64(1)); });
        const auto [start, end] = spans.front();
        const std::int64_t step = (end - start) / sessionCount;
        for (std::int64_t index = 0; index < sessionCount; ++index) {
            const std::int64_t id = 300 + index;
            const std::int64_t from = start + index * step;
            copy.run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, 3, ?, ?, ?)",
                { id, "Session " + std::to_string(index + 1), from, from + step });
            copy.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
                     "prompt_version) VALUES (?, 1, ?, ?, 'App', 'Work', '[]', 3, ?, 22)",
                { id, from, from + step, id });
        }
        const auto now = static_cast<std::int64_t>(Date::now().secondsSince1970());
        for (std::int64_t index = 1; index <= noteCount; ++index)
            copy.run("INSERT INTO context_notes (context_id, text, created_at, agent) VALUES (3, ?, ?, NULL)",
                { "Note " + std::to_string(index), (now - 600 + index) * 1000 });
    }

    fs::path storeCopy() const { return home / "data" / "Quorvel" / "quorvel.sqlite"; }
    std::string storedNote(const std::string& like) const
    {
        SQLiteConnection copy(storeCopy());
        const auto texts = copy.query("SELECT text FROM context_notes WHERE text LIKE ?", { like },
            [](const SQLiteConnection::Row& row) { return row.string(0); });
        return texts.empty() ? std::string() : texts.front();
    }

    // Starts the app on context 3 with its window at the screen's top left; false when the
    // inspector's composer never showed.
    bool start()
    {
        app = desktop.start({ (bundle() / "bin" / "quorvel").string(), "--show-context=3" }, environment());
        const bool started = placeWindow() && waitFor(app->pid(), "text", "Add a note").has_value();
        if (!started)
            keepScreen(screen(), "inspector-not-started");
        mainWindow = windows();
        return started;
    }
    std::vector<test::AccessibleElement> shown() const { return test::showingElements({ app->pid() }); }
    static std::optional<test::AccessibleElement> named(
        const std::vector<test::AccessibleElement>& elements, std::string_view role, std::string_view name)
    {
        for (const auto& element : elements)
            if (element.role == role && element.name == name && !element.frame.isEmpty())
                return element;
        return std::nullopt;
    }
    // The smallest element around a frame, as wide as `width` when that is given.
    static QRect around(const std::vector<test::AccessibleElement>& elements, const QRect& inner, int width = 0)
    {
        QRect found;
        for (const auto& element : elements) {
            const QRect& frame = element.frame;
            if (frame != inner && frame.contains(inner) && (width == 0 || frame.width() == width)
                && (found.isNull() || frame.width() * frame.height() < found.width() * found.height()))
                found = frame;
        }
        return found;
    }
    // What the detail area shows of its content: between the header row, around the close
    // button, and the composer's area, around its text.
    static std::pair<int, int> detailBand(const std::vector<test::AccessibleElement>& elements)
    {
        const auto close = named(elements, "filler", "Close");
        const auto composer = named(elements, "text", "Add a note");
        if (!close || !composer)
            return { 0, -1 };
        const QRect header = around(elements, close->frame);
        return { header.bottom() + 1, around(elements, composer->frame, header.width()).top() - 1 };
    }
    // The card of the note that says `text`, while its text shows.
    static QRect card(const std::vector<test::AccessibleElement>& elements, const std::string& text)
    {
        const auto label = named(elements, "label", text);
        return label ? around(elements, label->frame) : QRect();
    }
    static bool wholeInView(const std::vector<test::AccessibleElement>& elements, const QRect& frame)
    {
        const auto [top, bottom] = detailBand(elements);
        return !frame.isNull() && frame.top() >= top && frame.bottom() <= bottom;
    }
    // The pointer put there, from elsewhere (a synced move to where it is already would wait for a
    // move).
    void pointAt(const QPoint& at) const
    {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()) });
    }
    // Turns the wheel under the pointer, down for a positive count.
    void wheel(int notches) const
    {
        for (int notch = 0; notch < std::abs(notches); ++notch)
            desktop.xdotool({ "click", notches > 0 ? "5" : "4" });
    }
    // The app's windows on the screen.
    std::string windows() const { return desktop.xdotool({ "search", "--onlyvisible", "--class", "co.brenlow.quorvel" }); }
    // Chooses Edit, the first entry of the note's menu, as soon as the menu shows: a window of
    // the app beside its main one.
    bool chooseEdit() const
    {
        if (!test::waitUntil([&] { return windows() != mainWindow; }, 20s))
            return false;
        desktop.xdotool({ "key", "Down" });
        desktop.xdotool({ "key", "Return" });
        return true;
    }
    // Waits for the in-place editor to hold the keyboard, then types into it.
    bool typeIntoEditor(const std::string& text) const
    {
        const auto editor = waitForElements({ app->pid() }, [](const auto& element) {
            return element.role == "text" && element.name == "Note text" && element.isFocused;
        }, 20s);
        if (editor.empty())
            return false;
        desktop.xdotool({ "type", "--delay", "10", text });
        return true;
    }

    std::unique_ptr<test::Subprocess> app;
    std::string mainWindow;
};

// Ctrl+Return sends a note: each new note shows whole at the foot of the detail area, the first
// time too. An edited note saved with Ctrl+Return stays where it was, and the notes around it
// with it.
TEST_F(InspectorScreenReaderDesktopTest, ASentNoteShowsWholeAndASavedEditStaysWhereItWas)
{
    ASSERT_TRUE(start()) << "no composer in the inspector";
    const auto composer = waitFor(app->pid(), "text", "Add a note");
    click(composer->frame);
    ASSERT_FALSE(waitForElements({ app->pid() }, [](const auto& element) {
        return element.role == "text" && element.name == "Add a note" && element.isFocused;
    }).empty()) << "the composer did not take the keyboard";
    std::vector<test::AccessibleElement> elements;
    for (int index = 1; index <= 3; ++index) {
        const std::string text = "Sent " + std::to_string(index);
        desktop.xdotool({ "type", "--delay", "10", text });
        desktop.xdotool({ "key", "ctrl+Return" });
        EXPECT_TRUE(test::waitUntil([&] { return wholeInView(elements = shown(), card(elements, text)); }, 20s))
            << text << " at " << card(elements, text).y() << "+" << card(elements, text).height() << " in "
            << detailBand(elements).first << "-" << detailBand(elements).second;
        keepScreen(screen(), "inspector-sent-" + std::to_string(index));
    }

    // The note above the sent ones, edited from its card's menu and saved with Ctrl+Return, with
    // the detail area scrolled to its end.
    pointAt(composer->frame.center() - QPoint(0, 100));
    wheel(20);
    ASSERT_TRUE(test::waitUntil([&] { return wholeInView(elements = shown(), card(elements, "Sent 3")); }, 20s));
    const QRect edited = card(elements, "Note 6");
    const QRect above = card(elements, "Note 5");
    ASSERT_TRUE(wholeInView(elements, edited) && wholeInView(elements, above)) << "the last notes do not show";
    desktop.xdotool({ "mousemove", "--sync", std::to_string(edited.center().x()), std::to_string(edited.center().y()),
        "click", "3" });
    ASSERT_TRUE(chooseEdit()) << "no menu on the note";
    ASSERT_TRUE(typeIntoEditor(" edited")) << "the editor did not take the keyboard";
    desktop.xdotool({ "key", "ctrl+Return" });
    ASSERT_TRUE(test::waitUntil([&] { return !card(elements = shown(), "Note 6 edited").isNull(); }, 20s))
        << "the edit was not saved";
    keepScreen(screen(), "inspector-edit-saved");
    EXPECT_EQ(card(elements, "Note 6 edited").top(), edited.top());
    EXPECT_EQ(card(elements, "Note 5"), above);
}

// A right click that ends a double click opens the note's menu as any other, and the editor its
// Edit opens keeps the keyboard: what is typed goes into the note.
TEST_F(InspectorScreenReaderDesktopTest, EditFromAMenuOpenedByADoubleRightClickKeepsTheKeyboard)
{
    ASSERT_TRUE(start()) << "no composer in the inspector";
    std::vector<test::AccessibleElement> elements;
    QRect note;
    ASSERT_TRUE(test::waitUntil([&] { return wholeInView(elements = shown(), note = card(elements, "Note 1")); }, 20s))
        << "note 1 does not show";
    // The first click in the gap above the card, where no menu opens; the second, a few pixels
    // away on the card, ends the double click.
    const std::string x = std::to_string(note.center().x());
    desktop.xdotool({ "mousemove", "--sync", x, std::to_string(note.top() - 3), "click", "3", "mousemove", "--sync", x,
        std::to_string(note.top() + 1), "click", "3" });
    ASSERT_TRUE(chooseEdit()) << "no menu on the note";
    ASSERT_TRUE(typeIntoEditor(", typed")) << "the editor did not take the keyboard";
    desktop.xdotool({ "key", "ctrl+Return" });
    EXPECT_TRUE(test::waitUntil([&] { return storedNote("Note 1%") == "Note 1, typed"; }, 20s))
        << "stored: " << storedNote("Note 1%");
}

// The marks that show while the pointer is over a row, a note's more-actions button and a
// session's flag, follow the row that a wheel scroll brings under the pointer that stays put.
TEST_F(InspectorScreenReaderDesktopTest, TheHoverMarksFollowTheRowsAWheelScrollBringsUnderThePointer)
{
    ASSERT_TRUE(start()) << "no composer in the inspector";
    // The more-actions button that shows belongs to the card under the pointer, if any.
    const auto noteMarkFollows = [&](const QPoint& pointer) {
        const auto elements = shown();
        std::optional<QRect> shownMark;
        for (const auto& element : elements)
            if (element.role == "push button" && element.name == "More actions" && !element.frame.isEmpty())
                shownMark = element.frame;
        QRect under;
        for (int index = 1; index <= noteCount; ++index)
            if (const QRect frame = card(elements, "Note " + std::to_string(index)); frame.contains(pointer))
                under = frame;
        return under.isNull() ? !shownMark : shownMark && under.contains(*shownMark);
    };
    // Each session's flag is drawn exactly while the pointer is over its row.
    const auto flagsFollow = [&](const QPoint& pointer) {
        const auto elements = shown();
        const QImage picture = qtImage(screen());
        for (const auto& element : elements) {
            if (element.role != "filler" || element.name != "Flag" || element.frame.isEmpty())
                continue;
            const QRect row = around(elements, element.frame);
            if (!wholeInView(elements, row))
                continue;
            const bool drawn = test::inkContrast(picture, element.frame) > 1.5;
            if (drawn != row.contains(pointer))
                return false;
        }
        return true;
    };
    // The pointer over the last session's row, which stays in view as the wheel moves it up and
    // away from under the pointer.
    std::vector<test::AccessibleElement> elements;
    const auto sessionRows = [&] {
        elements = shown();
        std::vector<QRect> rows;
        for (const auto& element : elements)
            if (element.role == "filler" && element.name == "Flag" && !element.frame.isEmpty())
                rows.push_back(around(elements, element.frame));
        std::ranges::sort(rows, {}, &QRect::top);
        return rows;
    };
    std::vector<QRect> before;
    ASSERT_TRUE(test::waitUntil([&] {
        before = sessionRows();
        return before.size() == sessionCount && wholeInView(elements, before.back());
    }, 20s)) << "the sessions do not show";
    const QPoint overSession = before.back().center();
    pointAt(overSession);
    ASSERT_TRUE(test::waitUntil([&] { return flagsFollow(overSession); }, 20s)) << "no flag on the session under the pointer";
    wheel(1);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto after = sessionRows();
        return after.size() == sessionCount && after.back().bottom() < overSession.y() && wholeInView(elements, after.back());
    }, 20s)) << "the wheel did not move the last session up within the view";
    EXPECT_TRUE(test::waitUntil([&] { return flagsFollow(overSession); }, 20s))
        << "a flag stayed on the session scrolled away";
    keepScreen(screen(), "inspector-hover-sessions");

    // Then the note under the pointer, which a wheel scroll moves away.
    QRect first;
    ASSERT_TRUE(test::waitUntil([&] { return wholeInView(elements = shown(), first = card(elements, "Note 1")); }, 20s))
        << "note 1 does not show";
    const QPoint overNote(first.center().x(), first.top() + 6);
    pointAt(overNote);
    ASSERT_TRUE(test::waitUntil([&] { return noteMarkFollows(overNote); }, 20s)) << "no mark on the note under the pointer";
    wheel(2);
    EXPECT_TRUE(test::waitUntil([&] { return noteMarkFollows(overNote); }, 20s))
        << "the more-actions button stayed on the note scrolled away";
    keepScreen(screen(), "inspector-hover-notes");
}

// In an expanded session's apps and sites, which sit 16 points further in than the context's, a
// name too long for its row is cut in its middle keeping as much of it as the row has room for:
// less than a letter's room stays empty before the gap of 8 that leads to its time.
TEST_F(InspectorScreenReaderDesktopTest, ANameCutInASessionsListTakesTheRoomItsRowHas)
{
    {
        SQLiteConnection copy(storeCopy());
        const auto now = static_cast<std::int64_t>(Date::now().secondsSince1970());
        const std::int64_t from = now - 240 * 60;
        const std::int64_t to = from + 80 * 60;
        copy.run("INSERT INTO apps (id, bundle_id, name) VALUES (50, 'org.libreoffice.impress', 'LibreOffice Impress')");
        copy.run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (400, 3, 'Deck', ?, ?)", { from, to });
        copy.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
                 "prompt_version) VALUES (400, 1, ?, ?, 'LibreOffice Impress', 'Deck', '[]', 3, 400, 22)",
            { from, to });
        for (std::int64_t at = from; at <= to; at += 30)
            copy.run("INSERT INTO frames (captured_at, segment_path, frame_index, app_id) VALUES (?, '/segments/a.mp4', ?, 50)",
                { at, (at - from) / 30 });
    }
    ASSERT_TRUE(start()) << "no composer in the inspector";
    const auto session = waitFor(app->pid(), "label", "Deck");
    ASSERT_TRUE(session) << "no session row";
    click(session->frame);
    // The time of the session's one app: the first time below its row.
    std::optional<test::AccessibleElement> time;
    ASSERT_TRUE(test::waitUntil([&] {
        time.reset();
        for (auto& element : shown())
            if (element.role == "label" && element.name.ends_with(" min") && element.frame.top() > session->frame.bottom()
                && (!time || element.frame.top() < time->frame.top()))
                time = element;
        return time.has_value();
    }, 20s)) << "the session did not expand";
    const QImage picture = qtImage(screen());
    keepScreen(screen(), "inspector-session-usage");
    const QColor behind = test::background(picture, time->frame);
    const auto ink = [&](int x) {
        for (int y = time->frame.top(); y <= time->frame.bottom(); ++y) {
            const QColor shown = picture.pixelColor(x, y);
            if (std::max({ std::abs(shown.red() - behind.red()), std::abs(shown.green() - behind.green()),
                    std::abs(shown.blue() - behind.blue()) }) > 80)
                return true;
        }
        return false;
    };
    int nameEnd = time->frame.left() - 1;
    while (nameEnd > time->frame.left() - 80 && !ink(nameEnd))
        --nameEnd;
    const int empty = time->frame.left() - 1 - nameEnd;
    EXPECT_GE(empty, 8) << "the name runs into the gap before its time";
    EXPECT_LE(empty, 8 + 12) << "the cut name leaves room unused before its time (" << time->name << ")";
}

// Opened at its smallest size from the main window's toolbar, the helper's context monitor shows
// every column of its table whole: each header within the window, and no horizontal scroll bar.
// Its names are read out with their marks.
TEST_F(AppScreenReaderDesktopTest, TheContextMonitorAtItsSmallestSizeShowsEveryColumn)
{
    UserDefaults helperSettings(
        SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel.helper");
    NumberPair::set(helperSettings, "contextMonitorSize", 720, 440);
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(test::waitUntil([] { return !helpers().here.empty(); }, 30s)) << "the bundle's helper is not running";
    const int helper = helpers().here.front().pid;
    ASSERT_TRUE(placeWindow());

    const auto button = waitForElements({ app->pid() },
        [](const auto& element) { return element.role == "push button" && element.name == "Context Monitor"; });
    ASSERT_FALSE(button.empty()) << "no Context Monitor button in the toolbar";
    std::string monitor;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QPoint at = button.front().frame.center();
            desktop.xdotool({ "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1" });
            monitor = desktop.waitForWindow({ "--name", "^Context Monitor$" }, std::chrono::seconds(5));
            return !monitor.empty();
        },
        30s))
        << "the toolbar's button did not open the context monitor";
    const QRect window = windowGeometry(desktop, monitor);
    EXPECT_EQ(window.size(), QSize(720, 440));

    const std::set<std::string> titles { "Context", "Doing", "Project", "Type", "Spent", "Last Activity", "Return" };
    std::vector<test::AccessibleElement> headers;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            headers = waitForElements({ helper }, [&](const auto& element) {
                return element.role == "table column header" && titles.contains(element.name);
            });
            return headers.size() == titles.size();
        },
        30s))
        << "found " << headers.size() << " column headers";

    for (const auto& header : headers) {
        EXPECT_TRUE(window.contains(header.frame)) << header.name << " at " << header.frame.x() << "+"
                                                   << header.frame.width() << " in " << window.x() << "+"
                                                   << window.width();
    }
    for (const auto& element : test::showingElements({ helper })) {
        if (element.role == "scroll bar" && window.intersects(element.frame)) {
            EXPECT_LT(element.frame.width(), element.frame.height()) << "a horizontal scroll bar shows";
        }
    }
    EXPECT_FALSE(waitForElements({ helper }, [](const auto& element) {
        return element.role == "table cell" && element.name == "Named by the analysis, Context 1, Pinned";
    }).empty());
    keepScreen(screen(), "monitor-smallest");
}

// The pointer resting on a row's pinned mark in the timetable brings up the mark's tooltip; the
// mark is a label of its own for assistive technology.
TEST_F(AppScreenReaderDesktopTest, APinnedMarkShowsItsTooltipUnderThePointer)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    std::vector<test::AccessibleElement> marks;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            marks = waitForElements({ app->pid() },
                [](const auto& element) { return element.role == "label" && element.name == "Pinned"; });
            return marks.size() == 3;
        },
        60s))
        << "found " << marks.size() << " pinned marks of the three pinned rows";
    const QPoint at = marks.front().frame.center();
    desktop.xdotool({ "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()) });
    const auto tips = tooltipsSaying(app->pid(), "A pinned context stays open when it is idle.");
    ASSERT_FALSE(tips.empty()) << "no tooltip came";
    EXPECT_LT((tips.front().frame.topLeft() - at).manhattanLength(), 120) << "the tooltip is not by the pointer";
    keepScreen(screen(), "pinned-mark-tooltip");
}

// The helper's nudge card, shown at all times while recording, names each of its rows' marks for
// assistive technology, and the pointer resting on a detected mark brings up its tooltip.
TEST_F(AppScreenReaderDesktopTest, TheNudgeCardsMarksSayWhatTheyAre)
{
    std::unique_ptr<test::Subprocess> app;
    const auto helperID = startShowingTheNudge(app);
    ASSERT_TRUE(helperID) << "the bundle's helper is not running, or no main window came";
    const int helper = *helperID;
    // Each of the three pinned contexts that the analysis named has both marks on its row.
    const auto marks = [&](const std::string& name) {
        return waitForElements({ helper }, [&](const auto& element) { return element.role == "label" && element.name == name; });
    };
    std::vector<test::AccessibleElement> detected;
    ASSERT_TRUE(test::waitUntil([&] { return (detected = marks("Named by the analysis")).size() == 3; }, 60s))
        << "found " << detected.size() << " detected marks on the nudge card's three rows";
    EXPECT_EQ(marks("Pinned").size(), 3u);
    const QPoint at = detected.front().frame.center();
    desktop.xdotool({ "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()) });
    const auto tips = tooltipsSaying(helper, "Named by the analysis");
    ASSERT_FALSE(tips.empty()) << "no tooltip came";
    EXPECT_LT((tips.front().frame.topLeft() - at).manhattanLength(), 120) << "the tooltip is not by the pointer";
    keepScreen(screen(), "nudge-mark-tooltip");
}

// The bands of screen rows down a column where the picture is darker than it is for the most
// part of that column: the tinted rows of a list, as (top, bottom).
std::vector<std::pair<int, int>> tintedBands(const QImage& picture, int x, int top, int bottom)
{
    std::map<QRgb, int> counts;
    for (int y = top; y <= bottom; ++y)
        ++counts[picture.pixel(x, y)];
    const QColor plain = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
    std::vector<std::pair<int, int>> bands;
    for (int y = top; y <= bottom; ++y) {
        const QColor shown = picture.pixelColor(x, y);
        const bool tinted = plain.red() + plain.green() + plain.blue() - shown.red() - shown.green() - shown.blue() > 20;
        if (tinted && !bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else if (tinted)
            bands.emplace_back(y, y);
    }
    return bands;
}

// With more contexts than the nudge card shows, its rows scroll: the row highlight follows the row
// that a wheel scroll brings under the pointer that stays put, and leaves the one scrolled away.
TEST_F(AppScreenReaderDesktopTest, TheNudgeCardsRowHighlightFollowsAWheelScrollUnderAStillPointer)
{
    {
        SQLiteConnection copy(home / "data" / "Quorvel" / "quorvel.sqlite");
        const auto now = static_cast<std::int64_t>(Date::now().secondsSince1970());
        for (std::int64_t id = 4; id <= 12; ++id)
            copy.run("INSERT INTO contexts (id, productivity, name, latest, created_at, last_activity_at, prompt_version, "
                     "pinned) VALUES (?, 'productive', ?, 'Step', ?, ?, 22, 1)",
                { id, "Context " + std::to_string(id), now - 7200, now - 300 - 60 * id });
    }
    std::unique_ptr<test::Subprocess> app;
    const auto helperID = startShowingTheNudge(app);
    ASSERT_TRUE(helperID) << "the bundle's helper is not running, or no main window came";
    const int helper = *helperID;
    const std::string card = desktop.waitForWindow({ "--pid", std::to_string(helper) });
    ASSERT_FALSE(card.empty()) << "no nudge card came";
    const auto frame = desktop.geometry(card);
    // Each row's first mark, the analysis's, of the rows that show on the card.
    const auto marks = [&] {
        std::vector<QRect> shown;
        for (const auto& element : test::showingElements({ helper }))
            if (element.role == "label" && element.name == "Named by the analysis" && element.frame.top() > frame.y + 40
                && element.frame.bottom() < frame.y + frame.height - 40)
                shown.push_back(element.frame);
        std::ranges::sort(shown, {}, &QRect::top);
        return shown;
    };
    std::vector<QRect> rows;
    ASSERT_TRUE(test::waitUntil([&] { return (rows = marks()).size() >= 5; }, 60s))
        << "the card shows " << rows.size() << " rows";
    // Down the rows' leading padding, left of their marks: the one band of tint is the row under
    // the pointer.
    const int column = rows.front().left() - 6;
    const auto highlightFollows = [&](const QPoint& pointer) {
        const auto bands = tintedBands(qtImage(screen()), column, frame.y + 40, frame.y + frame.height - 10);
        return bands.size() == 1 && bands.front().first <= pointer.y() && pointer.y() <= bands.front().second;
    };
    const QPoint pointer(rows[1].center().x() + 60, rows[1].center().y());
    desktop.xdotool({ "mousemove", "--sync", std::to_string(pointer.x()), std::to_string(pointer.y()) });
    ASSERT_TRUE(test::waitUntil([&] { return highlightFollows(pointer); }, 20s)) << "no highlight under the pointer";
    const int before = marks().front().top();
    desktop.xdotool({ "click", "5" });
    ASSERT_TRUE(test::waitUntil([&] { return marks().front().top() != before; }, 20s)) << "the wheel did not scroll the rows";
    EXPECT_TRUE(test::waitUntil([&] { return highlightFollows(pointer); }, 20s))
        << "the highlight stayed on the row scrolled away";
    keepScreen(screen(), "nudge-rows-wheel");
}

// The timetable's scroll bar knob takes its hover shade from where the pointer is after every
// move of the knob: a wheel scroll that takes it from under the pointer dims it, whole, also
// after a small move of the pointer then, and one that brings it back lights it.
TEST_F(AppScreenReaderDesktopTest, TheTimetablesKnobShadeFollowsAWheelScrollUnderAStillPointer)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    // The timetable's bar: the widest horizontal one of the window.
    std::optional<QRect> bar;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const auto& element : test::showingElements({ app->pid() }))
            if (element.role == "scroll bar" && element.frame.width() > 4 * element.frame.height()
                && (!bar || element.frame.width() > bar->width()))
                bar = element.frame;
        return bar.has_value();
    }, 30s)) << "no horizontal scroll bar in the window";
    // The pointer rests on the bar's middle line; the knob is read along a line just above it,
    // where the pointer's own picture leaves it whole.
    const int pointerLine = bar->center().y();
    const int line = pointerLine - 2;
    // The knob along that line, its ends left out, and its shades: the share of the bar's
    // background that shows through it, 0.75 at rest and 0.6 hovered, one for the whole knob.
    struct Knob {
        int left = 0, right = -1;
        std::set<int> shades; // in hundredths
    };
    const auto knob = [&] {
        const QImage picture = qtImage(screen());
        int background = 0;
        for (int x = bar->left(); x <= bar->right(); ++x)
            background = std::max(background, qGray(picture.pixel(x, line)));
        Knob found;
        for (int x = bar->left(); x <= bar->right(); ++x) {
            if (qGray(picture.pixel(x, line)) < background - 20) {
                found.left = found.right < found.left ? x : found.left;
                found.right = x;
            }
        }
        for (int x = found.left + 6; x <= found.right - 6; ++x) {
            // The knob lets what lies below show through (the hour lines): only the pixels over
            // the plain background count.
            const int shade = static_cast<int>(std::lround(20.0 * qGray(picture.pixel(x, line)) / background)) * 5;
            if (shade == 60 || shade == 75)
                found.shades.insert(shade);
        }
        return found;
    };
    const auto shows = [&](int shade, auto&& where) {
        Knob shown;
        const bool held = test::waitUntil([&] {
            shown = knob();
            return where(shown) && shown.shades == std::set { shade };
        }, 20s);
        if (!held) {
            keepScreen(screen(), "knob-shade-" + std::to_string(shade));
            std::ostringstream seen;
            for (const int each : shown.shades)
                seen << " " << each;
            ADD_FAILURE() << "the knob at " << shown.left << "-" << shown.right << " shows the shades" << seen.str();
        }
        return held;
    };
    const auto anywhere = [](const Knob&) { return true; };
    Knob start;
    ASSERT_TRUE(test::waitUntil([&] { return (start = knob()).right - start.left > 40; }, 20s)) << "no knob on the bar";
    // Near the knob's trailing end, which a notch or two of the wheel takes from under it.
    const QPoint pointer(start.right - 12, pointerLine);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(pointer.x()), std::to_string(pointer.y()) });
    ASSERT_TRUE(shows(60, anywhere)) << "the knob under the pointer is not lit";

    const auto under = [&](const Knob& shown) { return shown.left <= pointer.x() && pointer.x() <= shown.right; };
    // Turns the wheel a notch at a time, each once the knob has moved, until the knob is where asked.
    const auto wheelUntil = [&](const char* button, bool wantsUnder) {
        Knob shown = knob();
        for (int notch = 0; notch < 80 && under(shown) != wantsUnder; ++notch) {
            const int left = shown.left;
            desktop.xdotool({ "click", button });
            if (!test::waitUntil([&] { return (shown = knob()).left != left; }, 10s))
                return false;
        }
        return under(shown) == wantsUnder;
    };
    ASSERT_TRUE(wheelUntil("4", false)) << "the wheel did not move the knob away";
    EXPECT_TRUE(shows(75, anywhere)) << "the knob scrolled away from the pointer stays lit";
    desktop.xdotool({ "mousemove", "--sync", std::to_string(pointer.x()), std::to_string(pointer.y() + 1) });
    EXPECT_TRUE(shows(75, anywhere)) << "a small move of the pointer left the knob in two shades";

    ASSERT_TRUE(wheelUntil("5", true)) << "the wheel did not bring the knob back";
    EXPECT_TRUE(shows(60, under)) << "the knob the wheel brought under the pointer stays unlit";
    keepScreen(screen(), "timetable-knob-wheel");
}

// The nudge card's header buttons tell what they do under the pointer, as the card's own close
// button does; a reader finds each button of the card by its title, and a press on a row's return
// button takes the user back to the context's app.
TEST_F(AppScreenReaderDesktopTest, TheNudgeCardsButtonsShowTheirTooltipsAndAReaderPressesThem)
{
    workedOnInFirefox(home / "data" / "Quorvel" / "quorvel.sqlite");
    // The app the latest context was worked in: its entry leaves a file where it started.
    const fs::path started = home / "firefox-started";
    fs::create_directories(home / "data" / "applications");
    test::writeFile(home / "data" / "applications" / "firefox-esr.desktop",
        "[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=touch " + started.string() + "\n");
    std::unique_ptr<test::Subprocess> app;
    const auto helperID = startShowingTheNudge(app);
    ASSERT_TRUE(helperID) << "the bundle's helper is not running, or no main window came";
    const int helper = *helperID;

    const auto buttons = [&](const std::string& name) {
        return waitForElements({ helper }, [&](const auto& element) { return element.role == "push button" && element.name == name; });
    };
    auto closes = buttons("Close");
    const auto pins = buttons("Pin");
    ASSERT_FALSE(closes.empty()) << "the card's header has no Close for a reader";
    ASSERT_FALSE(pins.empty()) << "the card's header has no Pin for a reader";
    // The card's own close button, at its top-left corner, is named so too: the header's is right of it.
    std::ranges::sort(closes, [](const auto& a, const auto& b) { return a.frame.x() < b.frame.x(); });
    const auto rest = [&](const QRect& frame) {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(frame.center().x()), std::to_string(frame.center().y()) });
    };
    rest(closes.back().frame);
    EXPECT_FALSE(tooltipsSaying(helper, "Close").empty()) << "the header's close button shows no tooltip";
    rest(pins.front().frame);
    EXPECT_FALSE(tooltipsSaying(helper, "A pinned context stays open when it is idle.").empty())
        << "the pin button shows no tooltip";
    keepScreen(screen(), "nudge-pin-tooltip");
    desktop.xdotool({ "mousemove", "1900", "1070" });

    ASSERT_FALSE(buttons("Return to where you worked on this").empty()) << "the latest row has no return button for a reader";
    ASSERT_TRUE(test::doAction(
        { helper },
        [](const auto& element) { return element.role == "push button" && element.name == "Return to where you worked on this"; },
        "Press"))
        << "the return button offers no press";
    EXPECT_TRUE(test::waitUntil([&] { return fs::exists(started); }, 30s)) << "the press did not return to the app";
}

// The nudge card at its default place keeps clear of the window controls of both programs: the
// main window's title bar, and the context monitor's title bar and its table's header, though the
// monitor opens under the card after it showed.
TEST_F(AppScreenReaderDesktopTest, TheNudgeCardKeepsClearOfBothProgramsWindowControls)
{
    std::unique_ptr<test::Subprocess> app;
    const auto helperID = startShowingTheNudge(app);
    ASSERT_TRUE(helperID) << "the bundle's helper is not running, or no main window came";
    const int helper = *helperID;
    const std::string main = desktop.shownWindow({ "--class", "co.brenlow.quorvel" });
    const std::set<std::string, std::less<>> nudgeTitles { "Back to work?", "What's next?", "Welcome back" };
    const auto card = [&]() -> std::optional<QRect> {
        for (const auto& element : test::showingElements({ helper }))
            if (nudgeTitles.contains(element.name) && !element.frame.isEmpty())
                return element.frame;
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return card().has_value(); }, 60s)) << "no nudge came";
    // The window's frame above it, with the window manager's buttons.
    const auto titleBar = [&](const std::string& window) {
        const auto extents = desktop.cardinals(window, "_NET_FRAME_EXTENTS");
        const QRect client = windowGeometry(desktop, window);
        if (extents.size() != 4)
            return QRect();
        return QRect(client.x() - int(extents[0]), client.y() - int(extents[2]),
            client.width() + int(extents[0] + extents[1]), int(extents[2]));
    };

    // The main window across the top of the screen, then the monitor at the screen's top-right
    // corner, both under the card.
    desktop.xdotool({ "windowsize", "--sync", main, "1900", "700" });
    desktop.xdotool({ "windowmove", "--sync", main, "0", "0" });
    const std::string monitor = openMonitorFromToolbar(app->pid());
    ASSERT_FALSE(monitor.empty()) << "the toolbar's button did not open the context monitor";
    desktop.xdotool({ "windowsize", "--sync", monitor, "900", "500" });
    desktop.xdotool({ "windowmove", "--sync", monitor, std::to_string(1920 - 900 - 2), "60" });
    const auto returnHeader = waitForElements({ helper },
        [](const auto& element) { return element.role == "table column header" && element.name == "Return"; });
    ASSERT_FALSE(returnHeader.empty()) << "the monitor shows no Return header";
    desktop.xdotool({ "mousemove", "1900", "1070" });

    std::map<std::string, QRect> controls;
    std::string covered;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            controls = { { "the main window's title bar", titleBar(main) }, { "the monitor's title bar", titleBar(monitor) },
                { "the monitor's Return header", returnHeader.front().frame } };
            const auto shown = card();
            covered.clear();
            for (const auto& [name, frame] : controls)
                if (!shown || frame.isEmpty() || shown->intersects(frame))
                    covered += " " + name;
            return covered.empty();
        },
        30s))
        << "the card covers" << covered;
    keepScreen(screen(), "nudge-keeps-clear");
}

// A double click on the toolbar's empty space does what the desktop's window preference says: by
// default it maximises the window and, again, gives it back its size; set to minimise, it minimises it.
TEST_F(AppScreenReaderDesktopTest, ADoubleClickOnTheToolbarsEmptySpaceZoomsOrMinimisesAsTheDesktopSays)
{
    const fs::path keyfile = home / "config" / "glib-2.0" / "settings" / "keyfile";
    auto variables = environment();
    variables["GSETTINGS_BACKEND"] = "keyfile";
    // The app started with that preference, its main window placed; none when no window came.
    std::unique_ptr<test::Subprocess> app;
    const auto startPreferring = [&](const std::string& action) -> std::optional<std::string> {
        fs::create_directories(keyfile.parent_path());
        test::writeFile(keyfile, "[org/gnome/desktop/wm/preferences]\naction-double-click-titlebar='" + action + "'\n");
        app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, variables);
        if (!placeWindow())
            return std::nullopt;
        return desktop.shownWindow({ "--class", "co.brenlow.quorvel" });
    };
    // On the toolbar right of its buttons, at its middle.
    const auto doubleClick = [&] {
        const auto toolbar = waitForElements({ app->pid() }, [](const auto& element) { return element.role == "tool bar"; });
        ASSERT_FALSE(toolbar.empty()) << "no toolbar";
        const QRect bar = toolbar.front().frame;
        desktop.xdotool({ "mousemove", "--sync", std::to_string(bar.left() + 700), std::to_string(bar.center().y()), "click",
            "--repeat", "2", "--delay", "80", "1" });
    };
    const auto hasState = [&](const std::string& window, const std::string& state) {
        return property(desktop, window, "_NET_WM_STATE").find(state) != std::string::npos;
    };

    const auto zoomed = startPreferring("toggle-maximize");
    ASSERT_TRUE(zoomed) << "no main window";
    doubleClick();
    EXPECT_TRUE(test::waitUntil([&] { return hasState(*zoomed, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s))
        << "the double click did not maximise the window";
    doubleClick();
    EXPECT_TRUE(test::waitUntil([&] { return !hasState(*zoomed, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s))
        << "the second did not give the window its size back";
    EXPECT_TRUE(test::waitUntil([&] { return windowGeometry(desktop, *zoomed).size() == QSize(1400, 900); }, 30s));
    app->signal(SIGTERM);
    ASSERT_EQ(app->wait(60s), 0);

    const auto minimised = startPreferring("minimize");
    ASSERT_TRUE(minimised) << "no main window the second time";
    doubleClick();
    EXPECT_TRUE(test::waitUntil([&] { return hasState(*minimised, "_NET_WM_STATE_HIDDEN"); }, 30s))
        << "the double click did not minimise the window";
}

// Ctrl+M minimises the window in front of either program, as the window manager's button does:
// the helper's context monitor and the main window.
TEST_F(AppScreenReaderDesktopTest, CtrlMMinimisesTheMonitorAndTheMainWindow)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    const std::string main = desktop.shownWindow({ "--class", "co.brenlow.quorvel" });
    const auto isMinimised = [&](const std::string& window) {
        return test::waitUntil(
            [&] { return property(desktop, window, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos; },
            std::chrono::seconds(30));
    };

    const std::string monitor = openMonitor(desktop);
    ASSERT_FALSE(monitor.empty()) << "the hot key did not open the context monitor";
    desktop.xdotool({ "key", "ctrl+m" });
    EXPECT_TRUE(isMinimised(monitor)) << "Ctrl+M left the context monitor shown";

    desktop.xdotool({ "windowactivate", "--sync", main });
    ASSERT_TRUE(test::waitUntil([&] { return desktop.activeWindow() == main; }, std::chrono::seconds(30)));
    desktop.xdotool({ "key", "ctrl+m" });
    EXPECT_TRUE(isMinimised(main)) << "Ctrl+M left the main window shown";
}

// The sidebar's rows read as buttons named by their titles, the shown section's as selected; a
// reader's press on one does what a click does.
TEST_F(AppScreenReaderDesktopTest, TheSidebarsRowsAreButtonsThatAReaderPresses)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    using Rows = std::map<std::string, bool>; // whether each reads as selected, by title
    // The sidebar's buttons: left of its edge, below the toolbar.
    const auto inSidebar = [](const test::AccessibleElement& element) {
        return element.role == "push button" && element.frame.right() < 260 && element.frame.top() > 120
            && !element.frame.isEmpty();
    };
    const auto rows = [&] {
        Rows found;
        for (const auto& element : test::showingElements({ app->pid() }))
            if (inSidebar(element))
                found[element.name] = element.isSelected;
        return found;
    };
    const auto describe = [](const Rows& shown) {
        std::string text;
        for (const auto& [title, isSelected] : shown)
            text += " " + title + (isSelected ? " (selected)" : "");
        return text.empty() ? std::string(" none") : text;
    };
    const auto press = [&](const std::string& title) {
        return test::doAction(
            { app->pid() }, [&](const auto& element) { return inSidebar(element) && element.name == title; }, "Press");
    };
    const Rows timeline { { "Settings", false }, { "Statistics", false }, { "Timeline", true } };
    const Rows statistics { { "Settings", false }, { "Statistics", true }, { "Timeline", false } };
    Rows shown;
    ASSERT_TRUE(test::waitUntil([&] { return (shown = rows()) == timeline; }, 30s)) << "the sidebar reads:" << describe(shown);

    ASSERT_TRUE(press("Statistics"));
    EXPECT_TRUE(waitFor(app->pid(), "", "Open Contexts")) << "the press showed no statistics";
    EXPECT_TRUE(test::waitUntil([&] { return (shown = rows()) == statistics; }, 30s)) << "the sidebar reads:" << describe(shown);
    keepScreen(screen(), "sidebar-statistics");
    ASSERT_TRUE(press("Timeline"));
    EXPECT_TRUE(test::waitUntil([&] { return (shown = rows()) == timeline; }, 30s)) << "the sidebar reads:" << describe(shown);
    ASSERT_TRUE(press("Settings"));
    EXPECT_FALSE(desktop.waitForWindow({ "--name", "^General$" }, 30s).empty()) << "the press showed no settings window";
}

// The Split Sessions sheet, opened from a session's row in the inspector: a click on a session's
// time or name checks or unchecks its box, as a click on the box does; each box reads its line.
TEST_F(AppScreenReaderDesktopTest, ASessionsTimeAndNameToggleItsBoxInTheSplitSheet)
{
    std::unique_ptr<test::Subprocess> app;
    const auto sheet = openSplitSheet(app);
    ASSERT_TRUE(sheet);
    const auto boxes = [&] { return splitBoxes(app->pid()); };
    const auto checked = [&] { return splitChecks(app->pid()); };
    std::vector<test::AccessibleElement> shown;
    ASSERT_TRUE(test::waitUntil([&] { return (shown = boxes()).size() == 2; }, 30s)) << shown.size() << " boxes";
    EXPECT_TRUE(shown[0].name.ends_with(" Drafting the plan")) << shown[0].name;
    EXPECT_TRUE(shown[1].name.ends_with(" Reviewing the plan")) << shown[1].name;
    EXPECT_TRUE(test::waitUntil([&] { return checked() == std::vector { false, true }; }, 30s));
    keepScreen(screen(), "split-sheet-0");

    // Right of each box: on its time, on its name.
    click(onScreen(shown[0].frame, *sheet).translated(40, 0));
    EXPECT_TRUE(test::waitUntil([&] { return checked() == std::vector { true, true }; }, 30s))
        << "a click on the first session's time left its box unchecked";
    click(onScreen(shown[1].frame, *sheet).translated(160, 0));
    EXPECT_TRUE(test::waitUntil([&] { return checked() == std::vector { true, false }; }, 30s))
        << "a click on the second session's name left its box checked";
    keepScreen(screen(), "split-sheet-1");
}

// The Split Sessions sheet gives its name field the keyboard as it opens; a click on a session's
// line or its box (which toggle it) leaves it there, and Tab still reaches the boxes: what is
// typed names the context the checked session moves to.
TEST_F(AppScreenReaderDesktopTest, ClicksOnTheSplitSheetsSessionsLeaveTheKeyboardInItsName)
{
    std::unique_ptr<test::Subprocess> app;
    const auto sheet = openSplitSheet(app);
    ASSERT_TRUE(sheet);
    std::vector<test::AccessibleElement> shown;
    ASSERT_TRUE(test::waitUntil([&] { return (shown = splitBoxes(app->pid())).size() == 2; }, 30s)) << shown.size();
    ASSERT_TRUE(test::waitUntil([&] { return splitChecks(app->pid()) == std::vector { false, true }; }, 30s));

    click(onScreen(shown[1].frame, *sheet).translated(40, 0)); // the second session's time
    ASSERT_TRUE(test::waitUntil([&] { return splitChecks(app->pid()) == std::vector { false, false }; }, 30s))
        << "a click on the second session's time left its box checked";
    click(onScreen(shown[0].frame, *sheet)); // the first session's box
    ASSERT_TRUE(test::waitUntil([&] { return splitChecks(app->pid()) == std::vector { true, false }; }, 30s))
        << "a click on the first session's box left it unchecked";
    desktop.xdotool({ "type", "--delay", "10", "Plan drafts" });
    keepScreen(screen(), "split-sheet-typed");

    // Back from the name, step by step, to a session's box.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "shift+Tab" });
            return std::ranges::any_of(splitBoxes(app->pid()), [](const auto& box) { return box.isFocused; });
        },
        30s))
        << "Tab reaches no session's box";
    desktop.xdotool({ "key", "Return" });
    SQLiteConnection store(home / "data" / "Quorvel" / "quorvel.sqlite");
    std::string moved;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto names = store.query("SELECT c.name FROM sessions s JOIN contexts c ON c.id = s.context_id WHERE s.id = 1",
                {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
            moved = names.empty() ? std::string() : names.front();
            return moved == "Plan drafts";
        },
        30s))
        << "the first session is in \"" << moved << "\"; what was typed after the clicks did not name its context";
}

// The codex tool moved while the app runs (as a node version switch moves it), then removed, then
// back but not logged in: each Add Connection sheet of Settings ▸ Models checks it where it is
// now, and shows what the tool itself said when it failed.
TEST_F(AppScreenReaderDesktopTest, TheConnectionSheetFindsACodexThatMovedAndSaysWhatItSaid)
{
    const fs::path first = desktop.home() / ".local" / "bin" / "codex";
    // Where the user's login shell finds it after the switch.
    const fs::path moved = desktop.home() / ".nvm" / "versions" / "node" / "v22.1.0" / "bin" / "codex";
    test::writeFile(desktop.home() / ".profile", "PATH=\"$HOME/.nvm/versions/node/v22.1.0/bin:$PATH\"\n");
    const auto install = [](const fs::path& tool, const std::string& loginStatus) {
        fs::create_directories(tool.parent_path());
        test::writeFile(tool, "#!/bin/sh\n[ \"$1 $2\" = 'login status' ] && { " + loginStatus + "; }\nexit 3\n");
        fs::permissions(tool, fs::perms::owner_all);
    };
    install(first, "exit 0");

    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    ASSERT_TRUE(placeWindow());
    const std::string main = desktop.shownWindow({ "--name", "^Quorvel$" });
    desktop.xdotool({ "windowactivate", "--sync", main });
    desktop.xdotool({ "key", "ctrl+comma" });
    ASSERT_FALSE(desktop.waitForWindow({ "--name", "^General$" }, 30s).empty()) << "no settings window";
    const auto models = waitFor(app->pid(), "list item", "Models");
    ASSERT_TRUE(models) << "no Models page in the settings' sidebar";
    click(models->frame);
    const auto add = waitFor(app->pid(), "push button", "Add Connection");
    ASSERT_TRUE(add) << "no Add Connection button";
    const std::string settings = desktop.activeWindow();

    const auto shows = [&](std::string_view text) { return waitFor(app->pid(), "", text).has_value(); };
    // A new sheet, once the check in it has answered.
    const auto openSheet = [&](std::string_view answer) {
        click(add->frame);
        const auto sheet = sheetOver(settings);
        EXPECT_TRUE(sheet) << "Add Connection showed no sheet";
        EXPECT_TRUE(shows(answer)) << "the sheet does not say \"" << answer << "\"";
        return sheet;
    };
    const auto closeSheet = [&] {
        desktop.xdotool({ "key", "Escape" });
        EXPECT_TRUE(test::waitUntil([&] { return desktop.activeWindow() == settings; }, 30s)) << "the sheet stayed";
    };
    const std::string loggedIn = "Installed and logged in";
    openSheet(loggedIn);
    keepScreen(screen(), "codex-0-found");
    closeSheet();

    fs::create_directories(moved.parent_path());
    fs::rename(first, moved);
    openSheet(loggedIn);
    keepScreen(screen(), "codex-1-moved");
    closeSheet();

    fs::remove(moved);
    openSheet("The codex command-line tool was not found. Install it, then check again.");
    EXPECT_TRUE(shows("npm install -g @openai/codex"));
    keepScreen(screen(), "codex-2-removed");
    closeSheet();

    install(moved, "echo 'Error: your session expired (stand-in)' >&2; exit 1");
    const auto sheet = openSheet("The codex command-line tool is not logged in. Run \"codex login\" in a terminal, then check again.");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(shows("Error: your session expired (stand-in)")) << "the sheet does not show what codex said";
    // Check Again, after the user has logged in.
    install(moved, "exit 0");
    const auto again = waitFor(app->pid(), "push button", "Check Again");
    ASSERT_TRUE(again);
    click(onScreen(again->frame, *sheet));
    EXPECT_TRUE(shows(loggedIn)) << "Check Again did not find the logged-in tool";
    keepScreen(screen(), "codex-3-checked-again");
}

} // namespace
} // namespace quorvel

