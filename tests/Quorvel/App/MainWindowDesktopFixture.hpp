#pragma once

// The main window of the staged app for desktop tests: a store of three contexts today, the app
// copied under an identifier of the test's own on an X display with a window manager, and the
// looks at the screen that find the timetable's bars and the names beside them.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::app_desktop {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A zone of whole hours where it is now between noon and one o'clock, so that the day has
// room for the fixture's hours before now at any time of the test's day.
inline std::string zoneAroundNoon(Date now)
{
    const auto utcHour = static_cast<int>(std::fmod(now.secondsSince1970() / 3600, 24));
    int east = 12 - utcHour; // hours ahead of UTC
    if (east < -11)
        east += 24;
    // The zone database's Etc zones count the other way round: Etc/GMT-5 is five hours ahead.
    return east == 0 ? "Etc/GMT" : (east > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(east));
}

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

inline std::vector<Band> colouredBands(const PixelImage& image, int x0, int y0, int x1, int y1)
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

// The timetable's row bars in a picture of the window at the screen's top left, the most recent
// context's on top: right of the sidebar and the name column, below the window's bars and header.
inline std::vector<Band> rowBars(const PixelImage& image)
{
    std::vector<Band> bars;
    for (const auto& band : colouredBands(image, 530, 250, 1400, 900))
        if (band.bottom - band.top >= 30) // a 72-point row's bar, not the activity strip
            bars.push_back(band);
    return bars;
}

// The name column's pixels beside each of the rows.
inline std::vector<std::vector<std::uint32_t>> rowNames(const PixelImage& image, const std::vector<Band>& rows)
{
    std::vector<std::vector<std::uint32_t>> pixels;
    for (const auto& row : rows) {
        pixels.emplace_back();
        for (int y = row.top; y <= row.bottom; ++y)
            for (int x = 250; x < 480; ++x)
                pixels.back().push_back(image.pixel(x, y));
    }
    return pixels;
}

// A screen picture as Qt's image, for the pixel probe.
inline QImage qtImage(const PixelImage& picture)
{
    return QImage(picture.bgra.data(), picture.width, picture.height, static_cast<qsizetype>(picture.bytesPerRow()),
        QImage::Format_ARGB32)
        .copy();
}

// The screen as a picture, kept as <name>.png in the folder APP_DESKTOP_PICTURES names, if set,
// for a look by eye.
inline void keepScreen(const PixelImage& screen, const std::string& name)
{
    if (const char* folder = std::getenv("APP_DESKTOP_PICTURES"))
        qtImage(screen).save(QString::fromStdString((fs::path(folder) / (name + ".png")).string()));
}

// An identifier of the test's own: the app ends the helpers of other installations of its
// identifier, such as those of the tests that run the staged bundle.
inline std::string editsIdentifier()
{
    return "co.brenlow.quorvel.editstest" + std::to_string(::getpid());
}

// The staged app copied under an identifier of its own, with the helper stand-in, for a user past
// the first run who does not record: the main window comes at once, without a gate. Its window is
// placed at the screen's top left at 1400 × 900.
class MainWindowEditsDesktopTest : public ThreeContextsToday {
protected:
    MainWindowEditsDesktopTest()
    {
        const test::TestInstallation layout(installation, editsIdentifier());
        Json info = parseJson(test::contentsOf(test::stagedBundle() / "Info.json"));
        info["CFBundleIdentifier"] = editsIdentifier();
        test::writeFile(installation / "Info.json", info.dump());
        test::TestInstallation::install(test::stagedBundle() / "bin" / "quorvel", layout.appProgram());
        test::TestInstallation::install(test::builtProgram("quorvel-helper-standin"), layout.helperProgram());
        fs::copy(test::stagedBundle() / "share", installation / "share", fs::copy_options::recursive);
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
        const std::string shell = desktop.xdotool({ "getmouselocation", "--shell" });
        client = { std::stoi(shell.substr(shell.find("X=") + 2)), std::stoi(shell.substr(shell.find("Y=") + 2)) };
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
    std::optional<std::string> appSetting(const std::string& key) const { return appSettings().string(key); }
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

    test::TemporaryDirectory installationFolder;
    fs::path installation = installationFolder.path() / "Quorvel";
    const std::string zone = zoneAroundNoon(Date::now());
    test::TemporaryDirectory homeFolder;
    fs::path home = homeFolder.path();
    test::XvfbDesktop desktop;
    test::PrivateBus bus;
    mutable X11ScreenCapture capture { desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}) };
    std::unique_ptr<test::Subprocess> app;
    std::pair<int, int> client; // the window's client area on the screen
};

} // namespace quorvel::app_desktop
