// The context monitor of the real helper on an X display with a window manager and a session bus
// of the test's own: opened by the app (the relay probe), closed with the window manager's key,
// and toggled by its hot key, which gives way to another client and to the app's recorder; and the
// alert the helper's tray item asks before it quits.

#include <signal.h>

#include <algorithm>
#include <sstream>

#include <boost/asio/io_context.hpp>

#include "CapturePolicy/CaptureSettings.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Json.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "Platform/X11/X11HotKey.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/QuorvelHelper/Program/MonitorProgramFixture.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// The monitor's default combination: the app's ⌃⌥⌘F.
constexpr HotKeyCombination monitorKeys { .keysym = 'f', .control = true, .alt = true, .super = true };

class HelperMonitorProgramTest : public test::MonitorProgramTest {
protected:
    // Whether the helper holds the monitor's keys: another client cannot take them.
    bool helperHoldsTheKeys()
    {
        X11HotKey probe(desktop.display(), context.get_executor(), [] {});
        if (!probe.grab(monitorKeys))
            return true;
        probe.release();
        return false;
    }
    // The helper's tray item, read by a watcher of the test's own, and its Quit: an alert of the
    // app's name that has the keyboard; empty when none came. The watcher "open"s the item, waiting
    // until its action returns, or "press"es it and goes on at once.
    void watchTheTray()
    {
        watcher = std::make_unique<test::Subprocess>(test::Subprocess::Options {
            { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
            { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
        ASSERT_EQ(watcher->readLine(), "ready");
    }
    std::string askToQuit(const std::string& click = "open")
    {
        if (!quitItem) {
            test::waitUntil(
                [&] {
                    watcher->writeLine("read");
                    const auto line = watcher->readLine(60s);
                    const Json tray = line ? parseJson(*line) : Json::object();
                    if (!tray.value("registered", false))
                        return false;
                    for (const Json& child : tray.at("menu").at("children"))
                        if (child.at("properties").value("label", "") == "Quit")
                            quitItem = child.at("id").get<std::int64_t>();
                    return quitItem.has_value();
                },
                90s);
            if (!quitItem) {
                ADD_FAILURE() << "the tray item offers no Quit";
                return {};
            }
        }
        watcher->writeLine(click + " " + std::to_string(*quitItem));
        const std::string alert = desktop.waitForWindow({ "--name", "^Quorvel$" }, 60s);
        return alert.empty() || hasTheKeyboard(alert) ? alert : std::string();
    }
    // The client windows from the bottom of the stack to its top.
    std::vector<std::string> stacking() const
    {
        test::Subprocess xprop({ { "/usr/bin/xprop", "-root", "_NET_CLIENT_LIST_STACKING" }, desktop.environment(),
            false, true });
        const std::string text = xprop.readToEnd(30s);
        xprop.wait(30s);
        std::vector<std::string> windows;
        std::istringstream words(text.substr(std::min(text.size(), text.find('#') + 1)));
        for (std::string word; words >> word;) {
            if (word.back() == ',')
                word.pop_back();
            windows.push_back(std::to_string(std::stoul(word, nullptr, 16)));
        }
        return windows;
    }
    // The helper's nudge card over the open contexts, at all times while it records; flow stays
    // off and nothing is recorded outside it, so the helper records nothing meanwhile. Its card's
    // top-right corner where asked.
    void showTheNudge(int right, int top)
    {
        const double now = Date::now().secondsSince1970();
        for (std::int64_t id = 1; id <= 3; ++id)
            insertContext({ .id = id, .name = "Context " + std::to_string(id), .createdAt = now - 3600,
                .lastActivityAt = now - 600.0 * static_cast<double>(id), .pinned = true });
        setRecording(true);
        helperSettings->set("recordsOutsideFlow", false);
        helperSettings->set("workScheduleEnabled", false);
        helperSettings->set(std::string(ContextSettings::Keys::nudgeWindowAlways), true);
        NumberPair::set(*helperSettings, ContextSettings::Keys::nudgeWindowTopRight, right, top);
    }
    // The nudge card's window once it shows: the helper's only window on the screen.
    std::string nudgeWindow() const
    {
        std::string nudge;
        test::waitUntil(
            [&] {
                test::Subprocess search({ { "/usr/bin/xdotool", "search", "--onlyvisible", "--pid",
                                            std::to_string(first->pid()) },
                    desktop.environment(), false, true });
                const auto line = search.readLine(30s);
                search.wait(30s);
                nudge = line.value_or("");
                return !nudge.empty() && desktop.geometry(nudge).width > 300;
            },
            90s);
        return nudge;
    }

    std::optional<bool> registrationFailed() const
    {
        return std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config" / "quorvel"), identifier + ".helper")
            ->boolean("helperHotKeyRegistrationFailed");
    }

    boost::asio::io_context context;
    std::unique_ptr<test::Subprocess> watcher;
    std::optional<std::int64_t> quitItem;
};

TEST_F(HelperMonitorProgramTest, TheAppOpensItOnceAndClosingItHandsTheKeyboardBackToTheXtermUsedLast)
{
    const auto mail = desktop.openXterm("Mail", "mail", 700, 100);
    const auto notes = desktop.openXterm("Notes", "notes", 100, 100); // in front when the monitor opens
    startBoth();

    // Each request of the app is answered, the monitor in front, before the test goes on: a
    // request still on its way would bring the monitor forward after the user left it, or open
    // it again after it closed.
    mainApp->writeLine("post showContextMonitor");
    ASSERT_TRUE(test::waitUntil([&] { return monitors().size() == 1; }, 60s));
    const std::string monitor = monitors().front();
    ASSERT_TRUE(hasTheKeyboard(monitor));
    // The user works in another xterm, then the app asks again: the open monitor comes forward,
    // no second one.
    desktop.activate(mail.id);
    mainApp->writeLine("post showContextMonitor");
    ASSERT_TRUE(hasTheKeyboard(monitor));
    EXPECT_EQ(monitors(), std::vector<std::string> { monitor });
    // The window manager's close key goes to the window with the keyboard.
    desktop.xdotool({ "key", "alt+F4" });
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == std::to_string(mail.id); }, 30s));
    EXPECT_TRUE(test::waitUntil([&] { return monitors().empty(); }, 30s));

    // The helper sends what it counted as it quits: one opening.
    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(60s), 0);
    int openings = 0;
    for (const auto& request : analytics.requests()) {
        for (auto at = request.body.find("\"context_monitor_opened\""); at != std::string::npos;
             at = request.body.find("\"context_monitor_opened\"", at + 1))
            ++openings;
    }
    EXPECT_EQ(openings, 1);
}

// The monitor's rows are loaded again at every change of the contexts: a list the user scrolled
// down stays where it was, with the renamed rows in their places.
TEST_F(HelperMonitorProgramTest, TheListKeepsItsPlaceAsItsRowsAreLoadedAgain)
{
    const double now = Date::now().secondsSince1970();
    for (std::int64_t id = 1; id <= 40; ++id) // the latest first
        insertContext({ .id = id, .name = "Context " + std::to_string(id), .createdAt = now - 7200,
            .lastActivityAt = now - 60.0 * static_cast<double>(id), .pinned = true });
    startBoth();
    mainApp->writeLine("forward ContextStoreDidChange");
    mainApp->writeLine("post showContextMonitor");
    ASSERT_TRUE(test::waitUntil([&] { return monitors().size() == 1; }, 60s));
    const std::string monitor = monitors().front();
    ASSERT_TRUE(hasTheKeyboard(monitor));
    desktop.xdotool({ "windowsize", "--sync", monitor, "1000", "600" });
    const auto frame = desktop.geometry(monitor);
    // The rows' area: under the toolbar and the column titles, above the charts; rows are 34 high.
    const int left = frame.x + 10, right = frame.x + frame.width - 30, top = frame.y + 70, bottom = frame.y + 430;
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}));
    const auto rows = [&] {
        const PixelImage shown = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
        std::vector<std::uint32_t> pixels;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                pixels.push_back(shown.pixel(x, y));
        return pixels;
    };
    // The same picture twice in a row: drawn to its end.
    const auto settled = [&] {
        auto shown = rows();
        test::waitUntil(
            [&] {
                auto next = rows();
                const bool same = next == shown;
                shown = std::move(next);
                return same;
            },
            10s);
        return shown;
    };
    const auto firstRow = [&](const std::vector<std::uint32_t>& pixels) {
        return std::vector(pixels.begin(), pixels.begin() + 24 * (right - left));
    };
    // Two notches of the wheel (three rows each), with the pointer left outside the list.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return std::ranges::any_of(rows(), [](std::uint32_t pixel) {
                return std::max({ (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF }) < 110; // a name's ink
            });
        },
        60s))
        << "the monitor lists no rows";
    const auto start = settled();
    desktop.xdotool({ "mousemove", "--sync", std::to_string((left + right) / 2), std::to_string((top + bottom) / 2),
        "click", "5", "click", "5", "mousemove", "--sync", std::to_string(frame.x + frame.width + 100), "10" });
    ASSERT_TRUE(test::waitUntil([&] { return rows() != start; }, 30s)) << "the wheel did not scroll the list";
    const auto scrolled = settled();

    // Rows in view, below the first, renamed by another program, which says so.
    value("UPDATE contexts SET name = 'Renamed ' || id WHERE id BETWEEN 10 AND 14");
    mainApp->writeLine("notify ContextStoreDidChange");
    ASSERT_TRUE(test::waitUntil([&] { return rows() != scrolled; }, 90s)) << "the monitor did not load its rows again";
    EXPECT_TRUE(firstRow(settled()) == firstRow(scrolled)) << "the list lost its place";
}

TEST_F(HelperMonitorProgramTest, TheHotKeyGivesWayToAnotherClientAndToTheAppWhileItRecordsAShortcut)
{
    // Another client holds the keys when the helper starts.
    auto holder = std::make_unique<X11HotKey>(desktop.display(), context.get_executor(), [] {});
    ASSERT_TRUE(holder->grab(monitorKeys));
    startBoth();
    ASSERT_TRUE(test::waitUntil([&] { return registrationFailed() == true; }, 60s));

    // Once the keys are free, the helper takes them at its next registration.
    holder.reset();
    mainApp->writeLine("post suspendHotKey");
    mainApp->writeLine("post resumeHotKey");
    ASSERT_TRUE(test::waitUntil([&] { return registrationFailed() == false; }, 60s));
    EXPECT_TRUE(helperHoldsTheKeys());

    // A press opens the monitor; the next one, while it has the keyboard, closes it.
    desktop.xdotool({ "key", "ctrl+alt+super+f" });
    ASSERT_TRUE(test::waitUntil([&] { return monitors().size() == 1; }, 60s));
    ASSERT_TRUE(hasTheKeyboard(monitors().front()));
    desktop.xdotool({ "key", "ctrl+alt+super+f" });
    EXPECT_TRUE(test::waitUntil([&] { return monitors().empty(); }, 60s));

    // While the app records a shortcut the keys are free; afterwards the helper has them again.
    // (Once it resumes, the test presses the keys rather than trying to grab them, which could
    // take them from under the helper's own grab.)
    mainApp->writeLine("post suspendHotKey");
    EXPECT_TRUE(test::waitUntil([&] { return !helperHoldsTheKeys(); }, 60s));
    mainApp->writeLine("post resumeHotKey");
    EXPECT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "key", "ctrl+alt+super+f" });
            return test::waitUntil([&] { return monitors().size() == 1; }, 10s);
        },
        60s));
}

// The tray item's Quit asks first, in an alert of the app's name centred on the screen without a
// frame of the window manager (so without buttons that would minimise or maximise it): Escape
// keeps the helper, Return (its default button, Quit) ends it.
TEST_F(HelperMonitorProgramTest, TheTraysQuitAsksInAnUnframedAlertThatEscapeAnswersWithKeepRecording)
{
    watchTheTray();
    // The tray item shows while recording is on; paused, the helper records nothing meanwhile.
    setRecording(true);
    CaptureSettings::setRecordingPausedUntil(*helperSettings, RecordingPause::indefiniteDate);
    startBoth();

    const std::string alert = askToQuit();
    ASSERT_FALSE(alert.empty()) << "Quit asked nothing";
    EXPECT_EQ(desktop.cardinals(alert, "_NET_FRAME_EXTENTS"), (std::vector<std::uint32_t> { 0, 0, 0, 0 }));
    const auto geometry = desktop.geometry(alert);
    EXPECT_NEAR(geometry.x + geometry.width / 2, 960, 2);
    EXPECT_NEAR(geometry.y + geometry.height / 2, 540, 2);
    // Drawn as the app's sheets draw theirs: the default button, Quit, filled with the accent
    // colour; right of the icon the question, the message on one line, the check box and the
    // buttons, each a band of dark ink.
    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}));
    const PixelImage shown = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
    int accent = 0;
    int accentRight = 0; // the filled button's right edge
    std::vector<std::pair<int, int>> bands; // first and last row
    for (int y = geometry.y; y < geometry.y + geometry.height; ++y) {
        bool inked = false;
        for (int x = geometry.x + 90; x < geometry.x + geometry.width - 4; ++x) {
            const std::uint32_t pixel = shown.pixel(x, y);
            const bool filled = test::near(pixel, 0x007AFF, 40);
            accent += filled ? 1 : 0;
            accentRight = filled ? std::max(accentRight, x) : accentRight;
            const int lightest = std::max({ (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF });
            inked = inked || lightest < 110;
        }
        if (inked && !bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else if (inked)
            bands.emplace_back(y, y);
    }
    EXPECT_GT(accent, 1000) << "the default button is not filled";
    // Keep Recording, then Quit at the right, as every alert and sheet puts its default.
    EXPECT_GT(accentRight, geometry.x + geometry.width - 40) << "the filled default is not the rightmost button";
    EXPECT_EQ(bands.size(), 4u) << "the texts and buttons of the alert take " << bands.size() << " bands of ink";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Quorvel$" }).empty(); }, 30s));
    EXPECT_TRUE(watcher->readLine(60s)) << "the menu's click did not return"; // once the alert closed
    EXPECT_FALSE(first->wait(0s).has_value()) << "Keep Recording ended the helper";

    ASSERT_FALSE(askToQuit().empty()) << "Quit asked nothing the second time";
    desktop.xdotool({ "key", "Return" });
    EXPECT_EQ(first->wait(60s), 0) << "Quit did not end the helper";
}

// Quit from the tray a second time while its question is open, with another application's window
// in front: the one question comes back to the front with the keyboard, and no second one opens.
TEST_F(HelperMonitorProgramTest, ASecondQuitFromTheTrayBringsItsOpenQuestionForward)
{
    watchTheTray();
    setRecording(true);
    CaptureSettings::setRecordingPausedUntil(*helperSettings, RecordingPause::indefiniteDate);
    startBoth();
    const std::string alert = askToQuit("press");
    ASSERT_FALSE(alert.empty()) << "Quit asked nothing";
    ASSERT_TRUE(watcher->readLine(60s)); // the press, answered at once
    const auto other = desktop.openXterm("Other", "Other", 100, 100);

    ASSERT_EQ(askToQuit("press"), alert) << "the second Quit did not bring the question forward with the keyboard";
    const auto questions = [&] {
        const std::string found = desktop.xdotool({ "search", "--onlyvisible", "--name", "^Quorvel$" });
        return std::count(found.begin(), found.end(), '\n');
    };
    EXPECT_EQ(questions(), 1) << "a second question opened";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Quorvel$" }).empty(); }, 30s))
        << "Escape left a question open";
    EXPECT_FALSE(first->wait(0s).has_value()) << "Keep Recording ended the helper";
}

// The nudge card floats above the other windows; the alert of the tray's Quit comes above the
// card, where the card lies over the middle of the screen, so the card hides none of it.
TEST_F(HelperMonitorProgramTest, TheTraysQuitAlertComesAboveTheNudgeCard)
{
    watchTheTray();
    showTheNudge(1160, 420);
    startBoth();
    const std::string nudge = nudgeWindow();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";

    const std::string alert = askToQuit();
    ASSERT_FALSE(alert.empty()) << "Quit asked nothing";
    const auto card = desktop.geometry(nudge);
    const auto box = desktop.geometry(alert);
    ASSERT_TRUE(card.x < box.x + box.width && box.x < card.x + card.width && card.y < box.y + box.height
        && box.y < card.y + card.height)
        << "the card does not lie over the alert";
    const auto order = stacking();
    const auto at = [&](const std::string& window) { return std::find(order.begin(), order.end(), window) - order.begin(); };
    EXPECT_GT(at(alert), at(nudge)) << "the nudge card covers the alert";
    desktop.xdotool({ "key", "Escape" });
    EXPECT_TRUE(test::waitUntil([&] { return desktop.shownWindow({ "--name", "^Quorvel$" }).empty(); }, 30s));
    EXPECT_FALSE(first->wait(0s).has_value()) << "Keep Recording ended the helper";
}

// The helper started and ended again case by case: a suite of its own, which takes its time.
class HelperQuitProgramTest : public HelperMonitorProgramTest { };

// However the helper is asked to quit while its nudge card and its context monitor are open, it
// ends with status 0: by the tray's Quit, by SIGTERM (as the app quits it, and as a session ends)
// and by SIGINT.
TEST_F(HelperQuitProgramTest, EveryWayOfQuittingEndsTheHelperWithStatusZeroWithItsWindowsOpen)
{
    watchTheTray();
    showTheNudge(1160, 420);
    enum class Quit { trayItem, terminate, interrupt };
    for (const Quit quit : { Quit::trayItem, Quit::terminate, Quit::interrupt }) {
        SCOPED_TRACE(quit == Quit::trayItem ? "the tray's Quit" : quit == Quit::terminate ? "SIGTERM" : "SIGINT");
        // The first helper reports its permissions to the app; the next ones find them unchanged
        // and report nothing.
        if (!mainApp)
            startBoth();
        else
            first = startHelper();
        ASSERT_FALSE(nudgeWindow().empty()) << "no nudge came";
        mainApp->writeLine("post showContextMonitor");
        ASSERT_TRUE(test::waitUntil([&] { return monitors().size() == 1; }, 60s)) << "no monitor came";
        switch (quit) {
        case Quit::trayItem:
            quitItem.reset(); // a new helper's tray item
            ASSERT_FALSE(askToQuit().empty()) << "Quit asked nothing";
            desktop.xdotool({ "key", "Return" });
            break;
        case Quit::terminate:
            first->signal(SIGTERM);
            break;
        case Quit::interrupt:
            first->signal(SIGINT);
            break;
        }
        EXPECT_EQ(first->wait(60s), 0) << "the helper did not end cleanly";
    }
}

// Without a compositing manager the nudge card's window shows no transparency, yet its corner
// handles take a drag anywhere in them, even a few pixels from the window's corner: each drag
// moves that corner by as much as the pointer.
TEST_F(HelperMonitorProgramTest, WithoutACompositorTheNudgesCornersResizeItFromTheirOutermostPixels)
{
    showTheNudge(1300, 300);
    startBoth();
    const std::string nudge = nudgeWindow();
    ASSERT_FALSE(nudge.empty()) << "no nudge came";

    struct Corner {
        const char* name;
        int x, y; // -1 at the left or top, 1 at the right or bottom: the way the corner is dragged out
    };
    for (const Corner corner : { Corner { "top left", -1, -1 }, Corner { "top right", 1, -1 },
             Corner { "bottom left", -1, 1 }, Corner { "bottom right", 1, 1 } }) {
        for (const int inside : { 2, 6 }) {
            const auto before = desktop.geometry(nudge);
            const int x = corner.x < 0 ? before.x + inside : before.x + before.width - 1 - inside;
            const int y = corner.y < 0 ? before.y + inside : before.y + before.height - 1 - inside;
            // From outside the card, which hides its close button over the top left corner.
            desktop.xdotool({ "mousemove", "--sync", std::to_string(x + 40 * corner.x), std::to_string(y + 40 * corner.y) });
            desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1" });
            desktop.xdotool({ "mousemove", "--sync", std::to_string(x + 15 * corner.x), std::to_string(y + 15 * corner.y) });
            desktop.xdotool({ "mousemove", "--sync", std::to_string(x + 30 * corner.x), std::to_string(y + 30 * corner.y),
                "mouseup", "1" });
            const auto expected = test::XvfbDesktop::Geometry { corner.x < 0 ? before.x - 30 : before.x,
                corner.y < 0 ? before.y - 30 : before.y, before.width + 30, before.height + 30 };
            test::XvfbDesktop::Geometry after;
            EXPECT_TRUE(test::waitUntil([&] { return (after = desktop.geometry(nudge)) == expected; }, 30s))
                << "a drag " << inside << " px inside the " << corner.name << " corner left the card at " << after.x
                << "," << after.y << " " << after.width << "x" << after.height;
        }
    }
}

} // namespace
} // namespace quorvel
