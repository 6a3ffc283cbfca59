#pragma once

// The staged bundle's `quorvel` copied under an identifier of its own, with the helper stand-in,
// on an X display with a window manager, over a store of three contexts of today: the fixture and
// the screen helpers of the desktop tests that drive its main window as a user does.

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Today holds three contexts, one after the other, in the two and a half hours before now, in
// a store file that a test copies into its user's data folder.
class ThreeContextsToday : public test::StoreFixture {
protected:
    ThreeContextsToday()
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
    }

    // Copies the store to where the app of a user with this data folder opens it.
    void copyStore(const fs::path& dataHome) const
    {
        fs::create_directories(dataHome / "Quorvel");
        fs::copy_file(storeFile, dataHome / "Quorvel" / "quorvel.sqlite");
    }
};

// Rows of the picture that hold a run of at least 8 coloured (not grey) pixels inside the area
// (a bar, not the now marker's line), as bands of adjacent rows with the leftmost such x.
struct Band {
    int top = 0;
    int bottom = 0;
    int left = 0;

    bool operator==(const Band&) const = default;
};

std::vector<Band> colouredBands(const PixelImage& image, int x0, int y0, int x1, int y1);

// The timetable's row bars in a picture of the window at the screen's top left, the most recent
// context's on top: right of the sidebar and the name column, below the window's bars and header.
std::vector<Band> rowBars(const PixelImage& image);

// The name column's pixels beside each of the rows.
std::vector<std::vector<std::uint32_t>> rowNames(const PixelImage& image, const std::vector<Band>& rows);

// A pixel's colour, and how coloured it is (the spread of its channels).
QColor colorAt(const PixelImage& image, int x, int y);
int saturation(const QColor& color);

// A screen picture as Qt's image, for the pixel probe.
QImage qtImage(const PixelImage& picture);

// The screen as a picture, kept as <name>.png in the folder APP_DESKTOP_PICTURES names, if set,
// for a look by eye.
void keepScreen(const PixelImage& screen, const std::string& name);

// An identifier of the test's own: the app ends the helpers of other installations of its
// identifier, such as those of the tests that run the staged bundle.
std::string editsIdentifier();

// The staged app copied under an identifier of its own, with the helper stand-in, for a user past
// the first run who does not record: the main window comes at once, without a gate. Its window is
// placed at the screen's top left at 1400 × 900.
class MainWindowEditsDesktopTest : public ThreeContextsToday {
protected:
    MainWindowEditsDesktopTest()
    {
        test::TestInstallation::stagedApp(installation, editsIdentifier());
        copyStore(home / "data");
        const auto folder = [this] { return SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()); };
        UserDefaults app(folder(), editsIdentifier());
        app.set(OnboardingFlow::stateKey, std::string("completed"));
        app.set("recordingEnabled", SettingsValue(false));
        // The stand-in reports the permission as a helper does, so that the watchdog keeps it.
        UserDefaults(folder(), editsIdentifier() + ".helper").set("helperScreenRecordingGranted", SettingsValue(true));
    }

    ~MainWindowEditsDesktopTest() override
    {
        for (const auto& helper : AppChannel::runningApplications(
                 editsIdentifier() + ".helper", fs::canonical(installation) / "helper" / "Quorvel Helper")
                 .here)
            ::kill(helper.pid, SIGKILL);
    }

    // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes desktop
    // tests).
    static constexpr const char* asanOptions = "detect_leaks=0:abort_on_error=0";

    // Starts the app with these arguments, and these variables over the fixture's own.
    void launchApp(const std::map<std::string, std::optional<std::string>>& variables = {},
        const std::vector<std::string>& arguments = {})
    {
        auto environment = appEnvironment();
        for (const auto& [name, value] : variables)
            environment[name] = value;
        std::vector<std::string> command { (fs::canonical(installation) / "bin" / "quorvel").string() };
        command.insert(command.end(), arguments.begin(), arguments.end());
        app = desktop.start(std::move(command), environment);
    }

    // Starts the app as launchApp() does and places its window; the window's id, empty when none
    // came.
    std::string startApp(const std::map<std::string, std::optional<std::string>>& variables = {},
        const std::vector<std::string>& arguments = {})
    {
        launchApp(variables, arguments);
        const std::string window = desktop.waitForWindow({ "--class", editsIdentifier() });
        if (window.empty())
            return window;
        desktop.xdotool({ "windowsize", "--sync", window, "1400", "900" });
        desktop.xdotool({ "windowmove", "--sync", window, "0", "0" });
        // Where the client area begins on the screen: the pointer put at its origin says.
        desktop.xdotool({ "mousemove", "--window", window, "0", "0" });
        const auto origin = desktop.pointer();
        client = { origin.x, origin.y };
        desktop.xdotool({ "mousemove", "1900", "1070" });
        return window;
    }

    std::map<std::string, std::optional<std::string>> appEnvironment() const
    {
        return { { "QT_QPA_PLATFORM", "xcb" }, { "TZ", zone }, { "DBUS_SESSION_BUS_ADDRESS", bus.address() },
            { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
            { "XDG_CACHE_HOME", (home / "cache").string() }, { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
            { "ASAN_OPTIONS", asanOptions } };
    }

    // Asks the running app to show a context, as the helper's monitor does: through a second start
    // with the id, which hands it over and ends. False when that start failed.
    bool showContext(std::int64_t id) const
    {
        const auto asking = desktop.start(
            { (fs::canonical(installation) / "bin" / "quorvel").string(), "--show-context=" + std::to_string(id) },
            appEnvironment());
        return asking->wait(std::chrono::seconds(60)) == 0;
    }

    PixelImage screen() const { return capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} }); }

    void keep(const std::string& name) const { keepScreen(screen(), name); }

    std::vector<Band> bars() const { return rowBars(screen()); }
    // The three rows' bars once two pictures in a row agree (the first ones may still show the
    // window as it was drawn before it was placed, where a click would select nothing); what
    // shows after 30 s when they never do.
    std::vector<Band> settledBars() const
    {
        std::vector<Band> rows;
        test::waitUntil(
            [&] {
                auto shown = bars();
                const bool settled = shown.size() == 3 && shown == rows;
                rows = std::move(shown);
                return settled;
            },
            30s);
        return rows;
    }
    // The row's name once two looks in a row agree (a selection or an icon is drawn late).
    std::vector<std::vector<std::uint32_t>> settledName(const Band& row) const
    {
        auto shown = rowNames(screen(), { row });
        test::waitUntil(
            [&] {
                auto next = rowNames(screen(), { row });
                const bool same = next == shown;
                shown = std::move(next);
                return same;
            },
            10s);
        return shown;
    }

    // What the app's store holds: the contexts not merged away as "id name", by id.
    std::vector<std::string> contexts() const
    {
        SQLiteConnection db(home / "data" / "Quorvel" / "quorvel.sqlite");
        return db.query("SELECT id, name FROM contexts WHERE merged_into IS NULL ORDER BY id", {},
            [](const SQLiteConnection::Row& row) { return std::to_string(row.int64(0)) + " " + row.string(1); });
    }
    std::optional<std::int64_t> number(const std::string& sql) const
    {
        SQLiteConnection db(home / "data" / "Quorvel" / "quorvel.sqlite");
        const auto values = db.query(sql, {}, [](const SQLiteConnection::Row& row) { return row.int64(0); });
        return values.empty() ? std::nullopt : std::optional(values.front());
    }

    std::string activeWindow() const { return desktop.activeWindow(); }

    fs::path storeCopy() const { return home / "data" / "Quorvel" / "quorvel.sqlite"; }
    // The app's own settings, as it wrote them last.
    UserDefaults appSettings() const
    {
        return UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), editsIdentifier());
    }
    std::optional<std::string> appSetting(std::string_view key) const { return appSettings().string(key); }
    // The name column's leading edge on the screen: right of the sidebar and its separator.
    int nameColumnLeft() const { return client.first + 241; }
    void click(int x, int y, const char* button = "1") const
    {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", button });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    }

    // Opens the menu bar's menu `index` (0: the app menu) by clicking the app menu's title and
    // walking right with the keyboard, which makes the menu's first enabled item the current one.
    void openMenu(int index) const
    {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(client.first + 15), std::to_string(client.second + 10),
            "click", "1" });
        for (int step = 0; step < index; ++step)
            desktop.xdotool({ "key", "Right" });
    }

    // Does `act` until a window of the app other than the main one is active (a sheet), at most
    // a few times: a press that comes while the window is still busy may be lost.
    bool untilSheet(const std::string& main, const std::function<void()>& act) const
    {
        return test::waitUntil(
            [&] {
                act();
                return test::waitUntil(
                    [&] {
                        const std::string active = activeWindow();
                        return !active.empty() && active != main;
                    },
                    5s);
            },
            60s);
    }

    // Opens File ▸ New Context (the menu's first item) over the main window; whether its sheet came.
    bool openNewContextSheet(const std::string& main) const
    {
        return untilSheet(main, [&] {
            openMenu(1);
            desktop.xdotool({ "key", "Return" });
        });
    }

    // Presses Return once in the active sheet, as soon as it holds the keyboard focus (a key that
    // came before would go by), and waits until `done` holds. False when no sheet took the focus.
    bool confirmSheet(const std::string& main, const std::function<bool()>& done) const
    {
        const bool focused = test::waitUntil(
            [&] {
                const std::string active = activeWindow();
                return !active.empty() && active != main && desktop.inputFocus() == active;
            },
            30s);
        if (!focused)
            return false;
        desktop.xdotool({ "key", "Return" });
        return test::waitUntil(done, 30s);
    }

    // Types into the sheet that is active and saves it with Return; waits for it to go.
    void fillSheet(const std::string& main, const std::string& text) const
    {
        desktop.xdotool({ "key", "ctrl+a" });
        desktop.xdotool({ "type", "--delay", "10", text });
        desktop.xdotool({ "key", "Return" });
        test::waitUntil([&] { return activeWindow() == main; }, 30s);
    }

    // Settings ▸ Rules ▸ Quick judgment with its model button clicked: the model picker's place
    // on the screen, empty when none came.
    QRect openQuickJudgmentModelPicker(const std::string& main) const;

    test::TemporaryDirectory installationFolder;
    fs::path installation = installationFolder.path() / "Quorvel";
    const std::string zone = test::zoneAroundNoon(Date::now());
    test::TemporaryDirectory homeFolder;
    fs::path home = homeFolder.path();
    test::XvfbDesktop desktop;
    test::PrivateBus bus;
    mutable X11ScreenCapture capture { desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}) };
    std::unique_ptr<test::Subprocess> app;
    std::pair<int, int> client; // the window's client area on the screen
};

// A window's client area on the screen, as xwininfo reports it.
QRect windowGeometry(const test::XvfbDesktop& desktop, const std::string& id);

// Settings… of the main window, by its shortcut; the settings window once it shows, empty when
// it did not.
std::string openSettingsWith(const test::XvfbDesktop& desktop, const std::string& main);

std::string property(const test::XvfbDesktop& desktop, const std::string& window, const char* name);

// The windows of the app that are on screen now, menus and lists included, other than `known`.
std::vector<std::string> windowsBut(const test::XvfbDesktop& desktop, const std::string& identifier, const std::vector<std::string>& known);

// The pop-up a click at (x, y) opens over the app's windows `known`; its place on the screen,
// empty when none came.
QRect popUpAt(const test::XvfbDesktop& desktop, const std::vector<std::string>& known, int x, int y);

// Settings… of the main window, turned to the page `title` by a click on its sidebar row `row`
// pixels below the window's top: the settings window and its client area on the screen once the
// window shows the page (it takes the page's title); none when it did not.
std::optional<std::pair<std::string, QRect>> settingsPage(const test::XvfbDesktop& desktop, const std::string& main, int row, const std::string& title);

} // namespace quorvel
