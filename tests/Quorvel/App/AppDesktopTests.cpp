// The staged bundle's `quorvel` on an X display with a window manager, a session bus and
// folders of its own, over a store the test prepared.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <QImage>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/SettingsFolder.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/X11ScreenCapture.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/BundleTurn.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/StoreLock.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A zone of whole hours where it is now between noon and one o'clock, so that the day has
// room for the fixture's hours before now at any time of the test's day.
std::string zoneAroundNoon(Date now)
{
    const auto utcHour = static_cast<int>(std::fmod(now.secondsSince1970() / 3600, 24));
    int east = 12 - utcHour; // hours ahead of UTC
    if (east < -11)
        east += 24;
    // The zone database's Etc zones count the other way round: Etc/GMT-5 is five hours ahead.
    return east == 0 ? "Etc/GMT" : (east > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(east));
}

// Today holds three contexts, one after the other, in the two and a half hours before now.
class AppDesktopTest : public test::StoreFixture {
protected:
    AppDesktopTest()
    {
        const Date current = Date::now();
        // Three spans before now, where the timetable shows them as it follows the current time.
        const double step = 50.0 * 60;
        for (std::int64_t id = 1; id <= 3; ++id) {
            const double start = current.adding(-step * static_cast<double>(4 - id)).secondsSince1970();
            const double end = start + step * 0.7;
            // Pinned, so that no automatic close puts them into the collapsed closed group.
            insertContext({ .id = id,
                .name = "Context " + std::to_string(id),
                .createdAt = start,
                .lastActivityAt = end,
                .pinned = true });
            insertActivity(100 + id, id, start, end);
        }
        value("PRAGMA wal_checkpoint(TRUNCATE)"); // everything in the main file, which is copied
        fs::create_directories(home / "data" / "Quorvel");
        fs::copy_file(storeFile, home / "data" / "Quorvel" / "quorvel.sqlite");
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
    const std::string zone = zoneAroundNoon(Date::now());
    test::TemporaryDirectory homeFolder;
    fs::path home = homeFolder.path();
    test::XvfbDesktop desktop;
    test::PrivateBus bus;
};

// Rows of the picture that hold a run of at least 8 coloured (not grey) pixels inside the area
// (a bar, not the now marker's line), as bands of adjacent rows with the leftmost such x.
struct Band {
    int top = 0;
    int bottom = 0;
    int left = 0;
};

std::vector<Band> colouredBands(const PixelImage& image, int x0, int y0, int x1, int y1)
{
    std::vector<Band> bands;
    for (int y = y0; y < y1; ++y) {
        std::optional<int> left;
        int run = 0;
        for (int x = x0; x < x1 && !left; ++x) {
            const std::uint32_t pixel = image.pixel(x, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            run = std::max({ r, g, b }) - std::min({ r, g, b }) > 60 ? run + 1 : 0;
            if (run == 8)
                left = x - 7;
        }
        if (!left)
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            bands.back().bottom = y;
            bands.back().left = std::min(bands.back().left, *left);
        } else {
            bands.push_back({ y, y, *left });
        }
    }
    return bands;
}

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
            const PixelImage image = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
            // Right of the sidebar and the name column, below the window's bars and header.
            const auto bands = colouredBands(image, 530, 250, 1400, 900);
            bars.clear();
            for (const auto& band : bands)
                if (band.bottom - band.top >= 30) // a 72-point row's bar, not the activity strip
                    bars.push_back(band);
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
    const auto rowBars = [](const PixelImage& image) {
        std::vector<Band> bars;
        for (const auto& band : colouredBands(image, 530, 250, 1400, 900))
            if (band.bottom - band.top >= 30)
                bars.push_back(band);
        return bars;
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
    const auto names = [](const PixelImage& image, const std::vector<Band>& rows) {
        std::vector<std::vector<std::uint32_t>> pixels;
        for (const auto& row : rows) {
            pixels.emplace_back();
            for (int y = row.top; y <= row.bottom; ++y)
                for (int x = 250; x < 480; ++x)
                    pixels.back().push_back(image.pixel(x, y));
        }
        return pixels;
    };
    PixelImage before = screen();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const PixelImage next = screen();
            const bool settled = rowBars(next).size() == 3 && names(next, rowBars(next)) == names(before, rowBars(next));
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
    const auto shown = names(before, bars);
    std::vector<std::vector<std::uint32_t>> current;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            current = names(screen(), bars);
            return current[2] != shown[2];
        },
        std::chrono::seconds(30)))
        << "the earliest context's name did not change to the selected style";
    EXPECT_EQ(current[0], shown[0]);
    EXPECT_EQ(current[1], shown[1]);
}

// The screen as a picture, kept as <name>.png in the folder APP_DESKTOP_PICTURES names, if set,
// for a look by eye.
void keepScreen(const PixelImage& screen, const std::string& name)
{
    if (const char* folder = std::getenv("APP_DESKTOP_PICTURES")) {
        QImage(screen.bgra.data(), screen.width, screen.height, static_cast<qsizetype>(screen.bytesPerRow()),
            QImage::Format_ARGB32)
            .save(QString::fromStdString((fs::path(folder) / (name + ".png")).string()));
    }
}

// Another program holds the store locked while a note is saved, and Escape closes its editor
// before the store gives up: the text comes back into the editor with the line under the note
// (the typing is not lost), and is saved once the lock has gone.
TEST_F(AppDesktopTest, ANoteSaveTheBusyStoreRefusedComesBackIntoItsEditorWithItsLine)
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
    // Edit from the card's menu: the card grows by the editor's buttons, and the cursor lands at
    // the end of the note's text.
    const int middle = (card->top + card->bottom) / 2;
    desktop.xdotool({ "mousemove", "--sync", "1240", std::to_string(middle), "click", "3" });
    ASSERT_TRUE(test::waitUntil([&] { return screen().pixel(1250, middle + 12) != screen().pixel(1135, middle); },
        std::chrono::seconds(10)))
        << "no menu";
    key("Down");
    key("Return");
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto editing = cardRows(screen());
            return editing && editing->bottom > card->bottom + 15;
        },
        std::chrono::seconds(10)))
        << "no editor";
    desktop.xdotool({ "type", "--delay", "10", ", typed while busy" });
    keepScreen(screen(), "note-1-typed");

    test::StoreLock lock(storeCopy);
    lock.hold();
    key("ctrl+Return");
    key("Escape"); // before the store gives up
    keepScreen(screen(), "note-2-escaped");
    const auto errorLine = [](const PixelImage& image) { return redPixels(image, 1110, 150, 1390, 800).count; };
    ASSERT_TRUE(test::waitUntil([&] { return errorLine(screen()) > 20; }, std::chrono::seconds(20)))
        << "no line under the note";
    keepScreen(screen(), "note-3-refused");

    lock.release();
    key("ctrl+Return"); // saves the note being edited
    EXPECT_TRUE(test::waitUntil([&] { return storedText() == "First thought, typed while busy"; }, std::chrono::seconds(20)))
        << "stored: " << storedText();
    EXPECT_TRUE(test::waitUntil([&] { return errorLine(screen()) == 0; }, std::chrono::seconds(20)));
    keepScreen(screen(), "note-4-saved");
}

} // namespace
} // namespace quorvel
