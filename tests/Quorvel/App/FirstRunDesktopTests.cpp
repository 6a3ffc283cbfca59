// A new user's first start of the staged bundle's `quorvel`: on an X display with a window
// manager, a session bus of its own (which starts the accessibility bus and the keyring on
// demand) and a private home with a signed-in stand-in of the codex tool. The onboarding is
// walked with the keyboard, as a user walks it.

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "Platform/X11/X11WindowMarks.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/support/BundleTurn.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FirstRunDesktopTest : public testing::Test {
protected:
    explicit FirstRunDesktopTest(test::XvfbDesktop::Options screen = {})
        : desktop(std::move(screen))
    {
        // Signed in, and offering one model.
        const fs::path codex = desktop.home() / ".local" / "bin" / "codex";
        fs::create_directories(codex.parent_path());
        std::ofstream(codex) << "#!/bin/sh\n"
                                "[ \"$1\" = login ] && exit 0\n"
                                "if [ \"$1\" = debug ] && [ \"$2\" = models ]; then\n"
                                "  echo '{\"models\":[{\"slug\":\"gpt-6-luna\",\"display_name\":\"GPT-6 Luna\",\"visibility\":\"list\"}]}'\n"
                                "  exit 0\n"
                                "fi\n"
                                "exit 3\n";
        fs::permissions(codex, fs::perms::owner_all);
    }

    ~FirstRunDesktopTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGTERM);
        EXPECT_TRUE(test::waitUntil([] { return helpers().here.empty(); }, 60s)) << "the bundle's helper did not end";
    }

    static fs::path bundle() { return test::stagedBundle(); }
    static AppChannel::RunningApplications helpers()
    {
        return AppChannel::runningApplications("co.brenlow.quorvel.helper", bundle() / "helper" / "Quorvel Helper");
    }

    // `sessionType` is what the app is told of the session; its windows are on the X display all
    // the same.
    std::unique_ptr<test::Subprocess> startApp(
        const std::string& sessionType = "x11", const std::vector<std::string>& arguments = {}) const
    {
        std::vector<std::string> command { (bundle() / "bin" / "quorvel").string() };
        command.insert(command.end(), arguments.begin(), arguments.end());
        return desktop.start(std::move(command),
            { { "QT_QPA_PLATFORM", "xcb" }, { "XDG_SESSION_TYPE", sessionType }, { "WAYLAND_DISPLAY", std::nullopt },
                { "DBUS_SESSION_BUS_ADDRESS", bus.address() }, { "XDG_CONFIG_HOME", (home / "config").string() },
                { "XDG_DATA_HOME", (home / "data").string() }, { "XDG_CACHE_HOME", (home / "cache").string() },
                { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
                // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes
                // desktop tests).
                { "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0" } });
    }

    // The window with this title once it shows; its id, empty when none came.
    std::string window(const std::string& title) const { return desktop.waitForWindow({ "--name", "^" + title + "$" }); }

    // Whether the session's accessibility switch is on, asked over the bus.
    bool accessibilityEnabled() const
    {
        test::Subprocess process({ { "/usr/bin/dbus-send", "--bus=" + bus.address(), "--print-reply", "--dest=org.a11y.Bus",
                                       "/org/a11y/bus", "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status",
                                       "string:IsEnabled" },
            {}, false, true });
        const std::string reply = process.readToEnd(30s);
        return process.wait(30s) == 0 && reply.find("boolean true") != std::string::npos;
    }

    // What the desktop shows, for a failure's message.
    std::string describe() const
    {
        std::string text = "active window " + activeWindow() + "; shown:";
        test::Subprocess names({ { "/usr/bin/xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@" },
            desktop.environment(), false, true });
        text += names.readToEnd(30s);
        names.wait(30s);
        return text + "; accessibility " + (accessibilityEnabled() ? "on" : "off") + ", helper's flag "
            + (helperFlag() ? "set" : "unset");
    }

    std::string activeWindow() const { return desktop.activeWindow(); }

    // Activates the window and presses a key in it.
    void press(const std::string& id, const std::string& key) const
    {
        desktop.xdotool({ "windowactivate", "--sync", id });
        desktop.xdotool({ "key", key });
    }

    // Presses the key in the window until the condition holds: a press that comes while the page
    // is still on its way is lost, and one more press is harmless.
    bool pressUntil(const std::string& id, const std::string& key, const std::function<bool()>& done) const
    {
        return test::waitUntil(
            [&] {
                press(id, key);
                return test::waitUntil(done, 5s);
            },
            90s);
    }

    std::shared_ptr<UserDefaults> appSettings() const
    {
        return std::make_shared<UserDefaults>(
            SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel");
    }

    // The accessibility grant as the helper reports it in its own settings.
    bool helperFlag() const { return helperSettings().boolean("helperAccessibilityGranted"); }

    std::optional<std::string> step() const { return appSettings()->string(OnboardingFlow::stepKey); }

    // A user past the first run, with recording on or off.
    void pastTheFirstRun(bool recording) const
    {
        appSettings()->set(OnboardingFlow::stateKey, std::string("completed"));
        appSettings()->set("recordingEnabled", recording);
    }

    UserDefaults helperSettings() const
    {
        return UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), "co.brenlow.quorvel.helper");
    }

    // The screen as the capture takes it (1080 pixels high, whatever the screen's height), read
    // at screen coordinates.
    struct Screen {
        PixelImage image;
        double scale = 1;

        std::uint32_t pixel(int x, int y) const
        {
            return image.pixel(std::min(int(x * scale), image.width - 1), std::min(int(y * scale), image.height - 1));
        }
    };
    Screen screen() const
    {
        const auto size = desktopSize();
        PixelImage image = X11ScreenCapture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}))
                               .capture({ { 0, "", { 0, 0, double(size.first), double(size.second) } }, {}, {} });
        const double scale = double(image.height) / size.second;
        return { std::move(image), scale };
    }
    std::pair<int, int> desktopSize() const
    {
        const std::string shell = desktop.xdotool({ "getdisplaygeometry" });
        return { std::stoi(shell), std::stoi(shell.substr(shell.find(' ') + 1)) };
    }

    // Pixels of a light-appearance colour within the window's client area.
    static int pixelsOf(const Screen& image, const test::XvfbDesktop::Geometry& frame, ColorToken token)
    {
        const Rgba colour = ColorTable::color(token, Appearance::light);
        int count = 0;
        for (int y = frame.y; y < frame.y + frame.height; ++y)
            for (int x = frame.x; x < frame.x + frame.width; ++x) {
                const std::uint32_t pixel = image.pixel(x, y);
                count += std::abs(int((pixel >> 16) & 0xFF) - colour.red) + std::abs(int((pixel >> 8) & 0xFF) - colour.green)
                        + std::abs(int(pixel & 0xFF) - colour.blue)
                    < 12;
            }
        return count;
    }

    // Whether the permission gate shows in the window: its prominent default button, in the
    // accent's fill, which the window's content does not show.
    bool gateShown(const std::string& window) const
    {
        return pixelsOf(screen(), desktop.geometry(window), ColorToken::accent) > 1500;
    }

    // The rows of the window's upper third that the band saying recording is off fills across.
    std::vector<int> bandRows(const std::string& window) const
    {
        const auto frame = desktop.geometry(window);
        const Screen image = screen();
        const Rgba soft = ColorTable::color(ColorToken::overBudgetSoft, Appearance::light);
        std::vector<int> rows;
        for (int y = frame.y; y < frame.y + frame.height / 3; ++y) {
            int across = 0;
            for (int x = frame.x; x < frame.x + frame.width; x += 4) {
                const std::uint32_t pixel = image.pixel(x, y);
                across += std::abs(int((pixel >> 16) & 0xFF) - soft.red) + std::abs(int((pixel >> 8) & 0xFF) - soft.green)
                        + std::abs(int(pixel & 0xFF) - soft.blue)
                    < 12;
            }
            if (across * 4 > frame.width / 2)
                rows.push_back(y);
        }
        return rows;
    }

    // The window's place and size, and the smallest size it asks for, fit the screen.
    void expectWithinTheScreen(const std::string& window) const
    {
        const auto [width, height] = desktopSize();
        const auto frame = desktop.geometry(window);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.y + frame.height, height) << "the window reaches below the screen";
        EXPECT_LE(frame.x + frame.width, width);
        const auto minimum = desktop.minimumSize(window);
        ASSERT_TRUE(minimum);
        EXPECT_LE(minimum->second, height - frame.y) << "a minimum height the screen cannot give";
        EXPECT_LE(minimum->first, width);
    }

    // A value the app keeps as JSON data; null when there is none.
    nlohmann::json stored(std::string_view key) const
    {
        const auto data = appSettings()->data(key);
        return data ? nlohmann::json::parse(data->begin(), data->end()) : nlohmann::json();
    }

    std::int64_t frameRows() const
    {
        sqlite3* db = nullptr;
        std::int64_t count = 0;
        const fs::path file = home / "data" / "Quorvel" / "quorvel.sqlite";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM frames", -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    // The app's icon as the bundle has it at a size.
    static QImage icon(int side)
    {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        return QImage(QString::fromStdString((bundle() / "share" / "icons" / "hicolor" / size / "apps" / "quorvel.png").string()))
            .convertToFormat(QImage::Format_ARGB32);
    }

    // How far the opaque pixels of the icon are from those of `picture` at (x, y), on average
    // per channel.
    static double distance(const QImage& expected, const std::function<QRgb(int, int)>& picture)
    {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                if (qAlpha(want) < 255)
                    continue;
                const QRgb got = picture(x, y);
                sum += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got))
                    + std::abs(qBlue(want) - qBlue(got));
                count += 3;
            }
        return count ? sum / count : 255;
    }

    // What a task bar draws for the window: the pictures of its _NET_WM_ICON, by size.
    std::map<int, QImage> windowIcons(const std::string& window) const
    {
        const auto values = desktop.cardinals(window, "_NET_WM_ICON");
        std::map<int, QImage> icons;
        for (std::size_t at = 0; at + 2 <= values.size();) {
            const int width = static_cast<int>(values[at]), height = static_cast<int>(values[at + 1]);
            at += 2;
            if (width <= 0 || height <= 0 || at + static_cast<std::size_t>(width * height) > values.size())
                break;
            QImage picture(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    picture.setPixel(x, y, values[at + static_cast<std::size_t>(y * width + x)]);
            at += static_cast<std::size_t>(width * height);
            if (width == height)
                icons.emplace(width, picture);
        }
        return icons;
    }

    void expectTheAppsIcon(const std::string& window) const
    {
        const auto icons = windowIcons(window);
        for (const int side : { 16, 24, 32, 48, 64, 128 }) {
            const auto found = icons.find(side);
            ASSERT_NE(found, icons.end()) << "no icon of " << side << " pixels";
            EXPECT_LT(distance(icon(side), [&](int x, int y) { return found->second.pixel(x, y); }), 3) << side;
        }
    }

    // The window as the recorder describes it, with the desktop entries of the user's data folder.
    std::optional<DesktopWindow> described(const std::string& window) const
    {
        X11DesktopProbe probe({ desktop.display(), "unix:path=/nonexistent", "unix:path=/nonexistent", std::nullopt,
            std::make_shared<DesktopApps>(std::vector { home / "data" / "applications" }) });
        for (const auto& shown : probe.windows())
            if (std::to_string(shown.id) == window)
                return shown;
        return std::nullopt;
    }

    test::BundleTurn turn { bundle() }; // first, so that it ends last
    test::XvfbDesktop desktop;
    const fs::path home = desktop.home();
    test::PrivateBus bus;
};

TEST_F(FirstRunDesktopTest, ANewUserIsWalkedFromWelcomeToRecording)
{
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    EXPECT_TRUE(test::waitUntil([&] { return step() == "welcome"; }, 30s));

    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return step() == "ai"; })) << describe(); // Get Started
    // Continue with the signed-in codex, once its check has passed.
    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return stored(ModelConnections::connectionsKey).size() == 1; }))
        << describe();
    // The model page picks gpt-6-luna once the list has come; Continue assigns it to every task.
    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return step() == "permissions"; })) << describe();
    const auto assignments = stored(ModelConnections::assignmentsKey);
    EXPECT_EQ(assignments.size(), 6U) << assignments.dump();
    for (const auto& [task, assignment] : assignments.items())
        EXPECT_EQ(assignment.dump().find("gpt-6-luna") != std::string::npos, true) << task;

    // Accessibility is missing (the session's accessibility bus is off): Return opens its help.
    std::string guide;
    ASSERT_TRUE(pressUntil(onboarding, "Return",
        [&] { return !(guide = desktop.shownWindow({ "--name", "^Accessibility$" })).empty(); }))
        << describe();
    // The help stands beside the onboarding window, their tops level.
    const auto owner = desktop.geometry(onboarding);
    const auto help = desktop.geometry(guide);
    EXPECT_TRUE(help.x >= owner.x + owner.width || help.x + help.width <= owner.x)
        << "help at " << help.x << ", onboarding from " << owner.x << " to " << owner.x + owner.width;
    EXPECT_NEAR(help.y, owner.y, 4);
    // A borderless card: the window manager draws no frame round it, so no title bar and no
    // close button of its own.
    const auto extents = desktop.cardinals(guide, "_NET_FRAME_EXTENTS");
    EXPECT_TRUE(extents.size() != 4 || extents == std::vector<std::uint32_t>(4, 0))
        << "the help has a frame, its top " << (extents.size() == 4 ? extents[2] : 0) << " high";
    // It follows the onboarding window as that moves, level with it beside it.
    desktop.xdotool({ "windowmove", "--sync", onboarding, "100", "150" });
    const auto followed = [&] {
        const auto moved = desktop.geometry(onboarding);
        const auto now = desktop.geometry(guide);
        return moved.x != owner.x && now.x >= moved.x + moved.width && std::abs(now.y - moved.y) <= 4;
    };
    EXPECT_TRUE(test::waitUntil(followed, 30s)) << "the help stayed at " << desktop.geometry(guide).x << ","
                                                << desktop.geometry(guide).y << " as the onboarding window moved";
    // Another application's window was active before the help: when the help closes, the
    // window manager gives the focus back to it, so only the app's own request raises the window.
    const auto other = desktop.openXterm("Other", "Other", 400, 300);
    // The switch has the focus: one press turns the session's accessibility on.
    press(guide, "space");
    ASSERT_TRUE(test::waitUntil([&] { return accessibilityEnabled(); }, 60s)) << describe();
    // The helper reports the grant: the help closes and the onboarding window comes to the front.
    ASSERT_TRUE(test::waitUntil([&] { return helperFlag(); }, 60s)) << describe();
    ASSERT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Accessibility$" }).empty(); }, 60s))
        << describe();
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == onboarding; }, 60s)) << describe();
    // Continue, once both are granted.
    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return step() == "done"; })) << describe();
    // Start Using Quorvel: the page is ready once its step is stored, and the window goes with it.
    press(onboarding, "Return");
    // Written one after the other: waited for together.
    ASSERT_TRUE(test::waitUntil(
        [&] { return appSettings()->string(OnboardingFlow::stateKey) == "completed" && !step().has_value(); }, 30s));
    EXPECT_TRUE(appSettings()->boolean("recordingEnabled"));

    // The main window, without a gate: the toolbar's window, titled after the app, in the middle of
    // the 1920 × 1080 screen (within half of the title bar above it), not where the guide left room.
    std::string main;
    EXPECT_TRUE(test::waitUntil([&] { return !(main = desktop.shownWindow({ "--name", "^Quorvel$" })).empty(); }, 30s));
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Welcome to Quorvel$" }).empty(); }, 30s));
    const auto placed = desktop.geometry(main);
    EXPECT_NEAR(placed.x + placed.width / 2, 960, 2);
    EXPECT_NEAR(placed.y + placed.height / 2, 540, 21);

    const fs::path autostart = home / "config" / "autostart" / "co.brenlow.quorvel.helper.desktop";
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(autostart); }, 30s));
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/desktop-file-validate", autostart.string() } }), 0);

    EXPECT_TRUE(test::waitUntil([&] { return frameRows() > 0; }, 120s)) << "the helper recorded no frame";
}

// A later start that asks for a context while the first-run guide is due opens no main window
// beside the guide: the guide comes forward instead (from behind another application's window).
TEST_F(FirstRunDesktopTest, ALaterStartAskingForAContextDuringOnboardingBringsTheGuideNotAMainWindow)
{
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    const auto other = desktop.openXterm("Other", "Other", 400, 300);
    ASSERT_EQ(activeWindow(), std::to_string(other.id));

    auto later = startApp("x11", { "--show-context=1" });
    EXPECT_EQ(later->wait(60s), 0); // it handed its request over and left
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == onboarding; }, 30s)) << describe();
    EXPECT_TRUE(desktop.shownWindow({ "--name", "^Quorvel$" }).empty()) << describe();
}

// Settings that no longer parse, the helper's settings padded far beyond any settings file, and a
// store file that is no store: the app says so at its start, where the settings went and that the
// defaults are in use, and starts over as for a new user.
TEST_F(FirstRunDesktopTest, SettingsAndAStoreThatCannotBeReadAreToldAtTheStart)
{
    const fs::path settingsFolder = home / "config" / "quorvel";
    const fs::path settings = settingsFolder / "co.brenlow.quorvel.json";
    const std::string cutShort = R"({"onboardingState": "completed", "recordingEnabled": tr)";
    fs::create_directories(settingsFolder);
    std::ofstream(settings) << cutShort;
    const std::string padded = R"({"helperScreenRecordingGranted": true})" + std::string(6 << 20, ' ');
    std::ofstream(settingsFolder / "co.brenlow.quorvel.helper.json") << padded;
    const fs::path store = home / "data" / "Quorvel" / "quorvel.sqlite";
    fs::create_directories(store.parent_path());
    std::ofstream(store) << "not a store";

    auto app = startApp();
    const std::string alert = window("Some of Quorvel's data could not be read");
    ASSERT_FALSE(alert.empty()) << describe();
    // An alert as the app's others: no frame of the window manager, whose title it would not fit.
    EXPECT_EQ(desktop.cardinals(alert, "_NET_FRAME_EXTENTS"), (std::vector<std::uint32_t> { 0, 0, 0, 0 }));
    EXPECT_FALSE(window("Welcome to Quorvel").empty()) << "the defaults are in use: onboarding starts again";
    const auto contents = [](const fs::path& file) {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    };
    EXPECT_EQ(contents(settingsFolder / "co.brenlow.quorvel.json.corrupt"), cutShort);
    EXPECT_TRUE(contents(settingsFolder / "co.brenlow.quorvel.helper.json.corrupt") == padded)
        << "the padded file was not kept aside as it was";
    EXPECT_EQ(contents(store), "not a store") << "the store is left as it is";

    press(alert, "Return"); // OK
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Some of Quorvel" }).empty(); }, 30s));
}

// The app's own icon on its windows, where task bars draw it, and on the welcome page; its desktop
// entry names it, and the recorder counts the app's windows as in the Dock by that entry.
TEST_F(FirstRunDesktopTest, TheAppsWindowsCarryItsIconAndCountAsInTheDock)
{
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    expectTheAppsIcon(onboarding);

    // The welcome page draws the icon at 64 points, centred, in the upper half of the window.
    desktop.xdotool({ "mousemove", "0", "0" });
    const auto frame = desktop.geometry(onboarding);
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    const QImage expected = icon(64);
    double best = 255;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const PixelImage screen = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
            for (int y = frame.y; y + 64 <= frame.y + frame.height / 2; ++y)
                for (int x = frame.x + frame.width / 2 - 36; x <= frame.x + frame.width / 2 - 28; ++x)
                    best = std::min(best, distance(expected, [&](int dx, int dy) { return screen.pixel(x + dx, y + dy); }));
            return best < 6;
        },
        30s))
        << "the closest 64-pixel square differs by " << best << " per channel";

    // The entry the app installed for itself: named after the windows' class, with the icon.
    const fs::path entry = home / "data" / "applications" / "co.brenlow.quorvel.desktop";
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/desktop-file-validate", entry.string() } }), 0);
    EXPECT_TRUE(fs::exists(home / "data" / "icons" / "hicolor" / "48x48" / "apps" / "co.brenlow.quorvel.png"));
    EXPECT_TRUE(fs::exists(home / "data" / "icons" / "hicolor" / "scalable" / "apps" / "co.brenlow.quorvel.svg"));
    const auto shown = described(onboarding);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->appID, "co.brenlow.quorvel");
    EXPECT_TRUE(shown->isInDock);

    // The main window, once the first run is over.
    press(onboarding, "alt+F4");
    ASSERT_EQ(app->wait(60s), 0);
    appSettings()->set(OnboardingFlow::stateKey, std::string("completed"));
    app = startApp();
    const std::string main = window("Quorvel");
    ASSERT_FALSE(main.empty());
    expectTheAppsIcon(main);
    const auto described = this->described(main);
    ASSERT_TRUE(described);
    EXPECT_TRUE(described->isInDock);
}

TEST_F(FirstRunDesktopTest, ClosingTheWindowMidwayEndsTheAppAndKeepsThePage)
{
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return step() == "ai"; }));
    press(onboarding, "alt+F4"); // the window manager closes it
    EXPECT_EQ(app->wait(60s), 0);
    EXPECT_EQ(step(), "ai");
    EXPECT_EQ(appSettings()->string(OnboardingFlow::stateKey), "started");
}

// The permissions page's Allow Access… asks as a sheet of the onboarding window, over its middle,
// and keeps the keyboard after a click on the window; once answered, the pages that follow keep
// the window where the user moved it.
TEST_F(FirstRunDesktopTest, TheCalendarQuestionIsASheetOfTheGuideWhichKeepsItsPlaceFromPageToPage)
{
    // Both required permissions granted: the helper reads the session's accessibility switch.
    ASSERT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true));
    const test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
    appSettings()->set(OnboardingFlow::stateKey, std::string("started"));
    appSettings()->set(OnboardingFlow::stepKey, std::string("permissions"));
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    desktop.xdotool({ "windowmove", "--sync", onboarding, "200", "150" });
    ASSERT_TRUE(test::waitUntil([&] { return desktop.geometry(onboarding).x < 400; }, 30s)) << "the window did not move";
    const auto moved = desktop.geometry(onboarding);

    // The page's button of that name, as a reader finds it; none when it did not show.
    const auto button = [&](const std::string& name) {
        std::optional<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                for (auto& element : test::showingElements({ app->pid() }))
                    if (element.role == "push button" && element.name == name)
                        found = element;
                return found.has_value();
            },
            60s);
        return found;
    };
    const auto click = [&](int x, int y) {
        desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1" });
    };
    const auto allow = button("Allow Access…");
    ASSERT_TRUE(allow) << "the calendar row offers no Allow Access…";
    click(allow->frame.center().x(), allow->frame.center().y());
    std::string question;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            question = activeWindow();
            return !question.empty() && question != onboarding;
        },
        30s))
        << "Allow Access… asked nothing: " << describe();
    EXPECT_EQ(desktop.transientFor(question), onboarding) << "the question belongs to no window";
    const auto centredOverTheGuide = [&] {
        const auto window = desktop.geometry(onboarding);
        const auto shown = desktop.geometry(question);
        // The onboarding window's frame: its title bar of about 20 pixels above the client area.
        return std::abs((shown.x + shown.width / 2) - (window.x + window.width / 2)) <= 2
            && std::abs((shown.y + shown.height / 2) - (window.y + window.height / 2 - 10)) <= 3;
    };
    EXPECT_TRUE(test::waitUntil(centredOverTheGuide, 10s))
        << "the question at " << desktop.geometry(question).x << "," << desktop.geometry(question).y;
    const auto keepsTheKeyboard = [&] { return activeWindow() == question && desktop.inputFocus() == question; };
    ASSERT_TRUE(test::waitUntil(keepsTheKeyboard, 30s)) << "the question took no keyboard";
    click(moved.x + 20, moved.y + 20); // the guide, beside the question
    EXPECT_TRUE(test::waitUntil(keepsTheKeyboard, 30s))
        << "the click behind the question took the keyboard: " << desktop.inputFocus();
    desktop.xdotool({ "key", "Escape" }); // Don't Allow
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == onboarding; }, 30s)) << "Escape left the question open";

    // Continue, then Back: each page comes in the window where it stands.
    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return step() == "done"; })) << describe();
    ASSERT_TRUE(button("Start Using Quorvel")) << "the last page did not show";
    EXPECT_EQ(desktop.geometry(onboarding), moved) << "the window moved to " << desktop.geometry(onboarding).x << ","
                                                   << desktop.geometry(onboarding).y;
    const auto back = button("Back");
    ASSERT_TRUE(back) << "the last page offers no Back";
    click(back->frame.center().x(), back->frame.center().y());
    ASSERT_TRUE(test::waitUntil([&] { return step() == "permissions"; }, 30s)) << describe();
    ASSERT_TRUE(button("Continue")) << "the permissions page did not show";
    EXPECT_EQ(desktop.geometry(onboarding), moved) << "the window moved to " << desktop.geometry(onboarding).x << ","
                                                   << desktop.geometry(onboarding).y;
}

// In a Wayland session the screen is never granted: back at the permissions page, the user goes
// on with recording off, the page's default action, and the main window that follows says that
// recording is off.
TEST_F(FirstRunDesktopTest, InAWaylandSessionThePermissionsPageGoesOnWithRecordingOff)
{
    appSettings()->set(OnboardingFlow::stateKey, std::string("started"));
    appSettings()->set(OnboardingFlow::stepKey, std::string("permissions"));
    auto app = startApp("wayland");
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    // Return presses "Turn Recording Off", not a permission's guide.
    ASSERT_TRUE(pressUntil(onboarding, "Return",
        [&] { return appSettings()->string(OnboardingFlow::stateKey) == "completed"; }))
        << describe();
    EXPECT_TRUE(desktop.shownWindow({ "--name", "^(Accessibility|Screen Recording)$" }).empty()) << "a guide opened";
    // The finished onboarding forgets its page in the write after the one that completes it.
    EXPECT_TRUE(test::waitUntil([&] { return !step().has_value(); }, 10s))
        << "the page is still kept: " << step().value_or("");
    EXPECT_EQ(appSettings()->object("recordingEnabled"), SettingsValue(false));
    // The onboarding window goes, and the app's main window is what shows, with the band that
    // says recording is off across its top.
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Welcome to Quorvel$" }).empty(); }, 30s));
    std::string main;
    ASSERT_TRUE(test::waitUntil([&] { return !(main = desktop.shownWindow({ "--name", "^Quorvel$" })).empty(); }, 30s));
    desktop.xdotool({ "mousemove", "0", "0" });
    EXPECT_TRUE(test::waitUntil([&] { return bandRows(main).size() >= 20; }, 30s)) << "no band says that recording is off";
}

// A context asked for during the first run that the new store does not hold: the main window
// that follows the guide opens with nothing selected, so no inspector, whose header the window
// would mark for the helper's nudge.
TEST_F(FirstRunDesktopTest, AContextAskedForDuringTheFirstRunThatDoesNotExistOpensNoInspector)
{
    ASSERT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); // no gate after the guide
    appSettings()->set(OnboardingFlow::stateKey, std::string("started"));
    appSettings()->set(OnboardingFlow::stepKey, std::string("done"));
    auto app = startApp();
    const std::string onboarding = window("Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty());
    auto later = startApp("x11", { "--show-context=1" });
    EXPECT_EQ(later->wait(60s), 0); // it handed its request over and left
    // Start Using Quorvel.
    ASSERT_TRUE(pressUntil(onboarding, "Return", [&] { return appSettings()->string(OnboardingFlow::stateKey) == "completed"; }))
        << describe();
    std::string main;
    ASSERT_TRUE(test::waitUntil([&] { return !(main = desktop.shownWindow({ "--name", "^Quorvel$" })).empty(); }, 30s));
    desktop.xdotool({ "mousemove", "0", "0" });
    // The content shows once the helper has reported the permissions (until then the gate stands
    // in its place, and an inspector behind it would not show).
    ASSERT_TRUE(test::waitUntil([&] { return helperFlag() && !gateShown(main); }, 60s)) << describe();
    // A card would come as soon as the window took the request; none comes.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(desktop.cardinals(main, X11WindowMarks::keepClearProperty).empty()) << "an inspector opened";
        std::this_thread::sleep_for(200ms);
    }
}

// Recording on past the first run, on a screen 1000 pixels high: the session's accessibility goes
// off, and the gate stands in place of the content; it comes back on, and the gate goes. The
// window keeps its place and size throughout and never asks for more room than the screen has.
class GateDesktopTest : public FirstRunDesktopTest {
protected:
    GateDesktopTest()
        : FirstRunDesktopTest({ .width = 1600, .height = 1000 })
    {
    }
};

TEST_F(GateDesktopTest, TheGateLeavesTheWindowAsItIsWhenAccessibilityGoesOffAndComesBack)
{
    const auto accessibility = makeAtspiAccessibilitySwitch(bus.address());
    ASSERT_TRUE(accessibility->setEnabled(true));
    pastTheFirstRun(true);
    // The helper's last report granted both, as it reports them again: no gate at the start.
    helperSettings().set("helperAccessibilityGranted", true);
    helperSettings().set("helperScreenRecordingGranted", true);
    auto app = startApp();
    const std::string main = window("Quorvel");
    ASSERT_FALSE(main.empty());
    desktop.xdotool({ "mousemove", "0", "0" });
    ASSERT_TRUE(test::waitUntil([&] { return !gateShown(main) && desktop.minimumSize(main).has_value(); }, 30s));
    const auto before = desktop.geometry(main);
    EXPECT_EQ(before.width, 1200);
    EXPECT_EQ(before.height, 760);
    expectWithinTheScreen(main);

    ASSERT_TRUE(accessibility->setEnabled(false));
    ASSERT_TRUE(test::waitUntil([&] { return !helperFlag() && gateShown(main); }, 60s)) << describe();
    EXPECT_EQ(desktop.geometry(main), before) << "the gate changed the window";
    expectWithinTheScreen(main);

    ASSERT_TRUE(accessibility->setEnabled(true));
    ASSERT_TRUE(test::waitUntil([&] { return helperFlag() && !gateShown(main); }, 60s)) << describe();
    EXPECT_EQ(desktop.geometry(main), before) << "the window kept what the gate did to it";
    expectWithinTheScreen(main);
}

// In a Wayland session, where the screen is never granted, "Turn Recording On" in the band brings
// the gate, whose default action is turning recording off again (Return presses it, no guide
// opens); the window keeps its place and size throughout.
TEST_F(GateDesktopTest, InAWaylandSessionTheGateLeadsWithRecordingOffAndLeavesTheWindowAsItIs)
{
    pastTheFirstRun(false);
    auto app = startApp("wayland");
    const std::string main = window("Quorvel");
    ASSERT_FALSE(main.empty());
    desktop.xdotool({ "mousemove", "0", "0" });
    std::vector<int> band;
    ASSERT_TRUE(test::waitUntil([&] { return (band = bandRows(main)).size() >= 20; }, 30s)) << "no band";
    // Once the helper has told that it cannot record here.
    ASSERT_TRUE(test::waitUntil([&] { return helperSettings().object("helperScreenRecordingGranted") == SettingsValue(false); }, 60s));
    const auto before = desktop.geometry(main);
    expectWithinTheScreen(main);

    // "Turn Recording On", at the band's trailing end.
    desktop.xdotool({ "mousemove", "--sync", std::to_string(before.x + before.width - 12 - 30),
        std::to_string((band.front() + band.back()) / 2), "click", "1" });
    desktop.xdotool({ "mousemove", "0", "0" });
    ASSERT_TRUE(test::waitUntil([&] { return gateShown(main); }, 30s)) << describe();
    EXPECT_TRUE(appSettings()->boolean("recordingEnabled"));
    EXPECT_EQ(desktop.geometry(main), before) << "the gate changed the window";
    expectWithinTheScreen(main);

    ASSERT_TRUE(pressUntil(main, "Return", [&] { return !appSettings()->boolean("recordingEnabled"); })) << describe();
    EXPECT_TRUE(desktop.shownWindow({ "--name", "^(Accessibility|Screen Recording)$" }).empty()) << "a guide opened";
    ASSERT_TRUE(test::waitUntil([&] { return !gateShown(main) && bandRows(main).size() >= 20; }, 30s));
    EXPECT_EQ(desktop.geometry(main), before) << "the window kept what the gate did to it";
    expectWithinTheScreen(main);
}

// The alert of a store that would not open, read as a screen reader reads it: why, in the words and
// the language of the user (English and Korean, each test in a process of its own), never
// SQLite's, and in Korean no particle left for the reader to pick.
class UnreadableStoreScreenReaderTest : public FirstRunDesktopTest {
protected:
    UnreadableStoreScreenReaderTest() { EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); }

    // With a store file that is no store, in the app language "en" or "ko".
    void expectTheAlertToSayWhy(const std::string& language);

    const test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
};

void UnreadableStoreScreenReaderTest::expectTheAlertToSayWhy(const std::string& language)
{
    const bool korean = language == "ko";
    appSettings()->set(AppLanguage::defaultsKey, language);
    const fs::path store = home / "data" / "Quorvel" / "quorvel.sqlite";
    fs::create_directories(store.parent_path());
    std::ofstream(store) << "not a store";

    auto app = startApp();
    const std::string alert
        = window(korean ? "Quorvel의 데이터 일부를 읽을 수 없습니다" : "Some of Quorvel's data could not be read");
    ASSERT_FALSE(alert.empty()) << describe();
    const std::string reason = korean ? "저장소 파일(" + store.string() + ")을 열 수 없습니다. Quorvel 저장소 파일이 아니거나 손상된 파일입니다."
                                      : "The store " + store.string() + " could not be opened. It is not a Quorvel store, or it is damaged.";
    std::string said;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            for (const auto& element : test::showingElements({ app->pid() }))
                for (const auto& line : element.lines())
                    if (line.find(store.string()) != std::string::npos)
                        said = line;
            return !said.empty();
        },
        30s))
        << "the alert names no store";
    EXPECT_EQ(said.rfind(reason, 0), 0u) << said;
    EXPECT_EQ(said.find("sqlite("), std::string::npos) << said;
    EXPECT_EQ(said.find("database"), std::string::npos) << said;
    EXPECT_EQ(said.find("을(를)"), std::string::npos) << said;

    press(alert, "Return"); // OK
    const std::string onboarding = window(korean ? "Quorvel 시작하기" : "Welcome to Quorvel");
    ASSERT_FALSE(onboarding.empty()) << describe();
    press(onboarding, "alt+F4");
    EXPECT_EQ(app->wait(60s), 0);
}

TEST_F(UnreadableStoreScreenReaderTest, InEnglish)
{
    expectTheAlertToSayWhy("en");
}

TEST_F(UnreadableStoreScreenReaderTest, InKorean)
{
    expectTheAlertToSayWhy("ko");
}

} // namespace
} // namespace quorvel
