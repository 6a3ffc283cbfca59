// The staged bundle's `quorvel`, copied under an identifier of its own with the helper stand-in, on
// an X display with a window manager: views that show a setting or a stored value follow its
// change at once, and keep what the user clicked where the user sees it.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "ContextCore/Rules/RuleSettings.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Bytes.hpp"
#include "SharedUI/Charts/StatsProductivityChoice.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "tests/Quorvel/App/InstalledAppFixture.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

std::string followTestIdentifier()
{
    return "co.brenlow.quorvel.followtest" + std::to_string(::getpid());
}

// How far the wall clock is into its minute.
std::chrono::milliseconds intoMinute()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()) % minutes(1);
}

// Waits for the next moment the wall clock is `second` seconds into a minute.
void sleepUntilSecond(int second)
{
    using namespace std::chrono;
    const milliseconds wanted = std::chrono::seconds(second);
    const auto now = intoMinute();
    std::this_thread::sleep_for(now <= wanted ? wanted - now : minutes(1) - now + wanted);
}

// A pale tile of the statistics' treemap: coloured and light.
bool isTileColour(const QColor& pixel)
{
    return pixel.hslSaturation() > 30 && pixel.lightness() > 170;
}

// Two contexts worked on in the hours before now, with the frames that give the statistics'
// treemap their time, in the store that the app opens.
class ViewsFollowDesktopTest : public test::InstalledAppFixture {
protected:
    ViewsFollowDesktopTest()
        : InstalledAppFixture(followTestIdentifier())
    {
        const double now = Date::now().secondsSince1970();
        for (std::int64_t id = 1; id <= 2; ++id) {
            const double start = now - 3 * 3600 + 3600.0 * static_cast<double>(id - 1);
            const double end = start + 40 * 60;
            insertContext({ .id = id, .name = "Context " + std::to_string(id), .createdAt = start,
                .lastActivityAt = end, .pinned = true });
            insertActivity(100 + id, id, start, end);
            for (double at = start; at < end; at += 10)
                insertFrame(at, "/s/" + std::to_string(id));
            insertOpenCount(start, static_cast<int>(id), 0);
        }
    }

    // Starts the app in a zone where the fixture's hours are today; its main window at the screen's
    // top left at this size, with the pointer away from it. The window's id, empty when none came.
    std::string startApp(int width, int height)
    {
        const std::string main = InstalledAppFixture::startApp({ { "TZ", test::zoneAroundNoon(Date::now()) } });
        if (main.empty())
            return main;
        desktop.xdotool({ "windowsize", "--sync", main, std::to_string(width), std::to_string(height) });
        desktop.xdotool({ "windowmove", "--sync", main, "0", "0" });
        desktop.xdotool({ "windowactivate", "--sync", main });
        desktop.xdotool({ "mousemove", "1900", "1070" });
        return main;
    }

    // The statistics page by its shortcut, once it shows the day's contexts.
    bool showStatistics(const std::string& main) const
    {
        desktop.xdotool({ "windowactivate", "--sync", main });
        desktop.xdotool({ "key", "ctrl+2" });
        return waitFor("", "Time by Context").has_value();
    }

    // The installation's MCP server, started as an agent's client starts it and past its
    // greeting.
    std::unique_ptr<test::Subprocess> startAgent()
    {
        const auto server = installation / "bin" / "quorvel-mcp";
        test::TestInstallation::install(test::stagedBundle() / "bin" / "quorvel-mcp", server);
        auto agent = std::make_unique<test::Subprocess>(test::Subprocess::Options { { server.string() },
            { { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
                { "XDG_CACHE_HOME", (home / "cache").string() } },
            true, true });
        agent->writeLine(canonicalJson(Json { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", "initialize" },
            { "params",
                { { "protocolVersion", "2025-03-26" }, { "capabilities", Json::object() },
                    { "clientInfo", { { "name", "follow-agent" }, { "version", "1" } } } } } }));
        return agent->readLine() ? std::move(agent) : nullptr;
    }

    // One tool call of the agent; whether the server answered it without an error.
    static bool call(test::Subprocess& agent, const std::string& tool, Json arguments)
    {
        static int lastID = 1;
        agent.writeLine(canonicalJson(Json { { "jsonrpc", "2.0" }, { "id", ++lastID }, { "method", "tools/call" },
            { "params", { { "name", tool }, { "arguments", std::move(arguments) } } } }));
        const auto line = agent.readLine();
        if (!line)
            return false;
        const Json answer = parseJson(*line);
        return answer.contains("result") && !answer["result"].contains("isError");
    }

    // The area once it has settled: two pictures a moment apart alike. None when it did not.
    std::optional<QImage> settledPicture(const QRect& area) const
    {
        QImage picture;
        const bool settled = test::waitUntil(
            [&] {
                const QImage first = screen().copy(area);
                picture = screen().copy(area);
                return first == picture;
            },
            30s);
        return settled ? std::optional(std::move(picture)) : std::nullopt;
    }

    // The statistics page turned by the wheel down to its end, where the treemap is: a point of its
    // tiles' lowest row, none when no tile came into view.
    std::optional<QPoint> scrollToTheTreemap(const std::string& main) const
    {
        if (!showStatistics(main))
            return std::nullopt;
        const QRect window = area(main);
        std::optional<QPoint> lowest;
        test::waitUntil(
            [&] {
                desktop.xdotool({ "mousemove", "--sync", std::to_string(window.center().x()),
                    std::to_string(window.center().y()), "click", "--repeat", "10", "5" });
                return (lowest = tileRow(screen(), window, window.right())).has_value();
            },
            30s);
        return lowest;
    }

    // A tile of the treemap clicked opens its context's inspector: the inspector's pin button, none
    // when no inspector came.
    std::optional<test::AccessibleElement> openAContextFromTheTreemap(const std::string& main) const
    {
        const auto tile = scrollToTheTreemap(main);
        if (!tile)
            return std::nullopt;
        click({ tile->x() + 20, tile->y() - 20 });
        return waitFor("", "Unpin");
    }

    // The lowest row of the area, left of `right`, with a long run of the treemap's tiles: its y and
    // the run's first x.
    static std::optional<QPoint> tileRow(const QImage& image, const QRect& area, int right)
    {
        // Below the window's bars, the recording banner and the day header.
        for (int y = area.bottom() - 4; y > area.top() + 170; y -= 4) {
            int run = 0;
            for (int x = area.left() + 250; x < right; ++x) {
                run = isTileColour(image.pixelColor(x, y)) ? run + 1 : 0;
                if (run == 120)
                    return QPoint(x - 119, y);
            }
        }
        return std::nullopt;
    }
};

// The statistics measure the day against the productive budget: a budget changed in the settings
// redraws the page at once, not at its next minute.
TEST_F(ViewsFollowDesktopTest, TheStatisticsRedrawAtOnceForANewProductiveBudget)
{
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(showStatistics(main)) << "no statistics";
    const QRect page = area(main).adjusted(250, 0, 0, 0);
    const auto before = settledPicture(page);
    ASSERT_TRUE(before);

    settings().set(ContextSettings::Keys::productiveBudget, SettingsValue(std::int64_t { 9 }));
    EXPECT_TRUE(test::waitUntil([&] { return screen().copy(page) != *before; }, 20s))
        << "the statistics still show the old budget";
}

// The statistics page shows the day up to now, its remaining time and its running total by the
// minute: it turns at each minute's start, however far into a minute it was opened, and not a
// minute after its opening.
TEST_F(ViewsFollowDesktopTest, TheStatisticsTurnAtEachMinutesStartNotAMinuteAfterTheyOpened)
{
    using std::chrono::system_clock;
    // The day's figures are loaded again a minute after each load, from the start; started early
    // in the second half of a minute, those loads come long after the next minute's first seconds.
    sleepUntilSecond(25);
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    // Opened late in the minute.
    if (intoMinute() < std::chrono::seconds(35))
        sleepUntilSecond(35);
    ASSERT_TRUE(showStatistics(main)) << "no statistics";
    const QRect page = area(main).adjusted(250, 0, 0, 0);
    auto settled = settledPicture(page);
    ASSERT_TRUE(settled);
    QImage shown = std::move(*settled);
    const auto nextMinute = system_clock::now() + (std::chrono::minutes(1) - intoMinute());

    // What changes before that minute's start is the page still settling.
    bool turned = false;
    while (!turned && system_clock::now() < nextMinute + 20s) {
        const auto at = system_clock::now();
        QImage now = screen().copy(page);
        if (now == shown)
            continue;
        turned = at >= nextMinute;
        shown = std::move(now);
    }
    EXPECT_TRUE(turned) << "the statistics did not turn within 20 s of the minute's start";
}

// A click on a tile of the statistics' treemap opens the inspector beside the page; the page, now
// narrower, lays its cards out anew and keeps the clicked tile in view.
TEST_F(ViewsFollowDesktopTest, ATreemapTileClickedStaysInViewAsTheInspectorNarrowsThePage)
{
    const std::string main = startApp(1000, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    const QRect window = area(main);
    const auto lowest = scrollToTheTreemap(main);
    ASSERT_TRUE(lowest) << "no treemap";

    click({ lowest->x() + 20, lowest->y() - 20 });
    ASSERT_TRUE(waitFor("push button", "Close")) << "the click opened no inspector";
    // The inspector takes the window's trailing 290 points; the tile shows left of it.
    const int inspectorLeft = window.right() + 1 - 290;
    EXPECT_TRUE(test::waitUntil([&] { return tileRow(screen(), window, inspectorLeft - 12).has_value(); }, 20s))
        << "the clicked tile went out of view";
}

// An agent writes through the installation's MCP server while the inspector shows a context: its
// note, the name and the project it gives show at once.
TEST_F(ViewsFollowDesktopTest, AnAgentsNoteNameAndProjectShowInTheOpenInspectorAtOnce)
{
    db->run("INSERT INTO projects (id, name, color, icon, created_at) VALUES (7, 'Agent Project', 'blue', 'folder', 0)");
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(openAContextFromTheTreemap(main)) << "no inspector from the treemap";
    // The inspector takes the window's trailing 290 points.
    const QRect inspector = area(main).adjusted(area(main).width() - 290, 0, 0, 0);
    std::optional<std::int64_t> shown;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const auto& element : test::showingElements({ app->pid() }))
                for (std::int64_t id : { 1, 2 })
                    if (element.name == "Context " + std::to_string(id) && inspector.contains(element.frame))
                        shown = id;
            return shown.has_value();
        },
        30s))
        << "the inspector names no context";

    const auto agent = startAgent();
    ASSERT_TRUE(agent) << "the server did not greet";
    ASSERT_TRUE(call(*agent, "add_context_note", { { "context_id", *shown }, { "text", "Left by the agent" } }));
    EXPECT_TRUE(waitFor("", "Left by the agent")) << "the agent's note did not show";
    ASSERT_TRUE(call(*agent, "update_context", { { "context_id", *shown }, { "name", "Named by the agent" } }));
    EXPECT_TRUE(waitFor("", "Named by the agent")) << "the agent's name did not show";
    ASSERT_TRUE(call(*agent, "update_context", { { "context_id", *shown }, { "project", "Agent Project" } }));
    EXPECT_TRUE(waitFor("", "Agent Project", [&](const test::AccessibleElement& element) {
        return inspector.contains(element.frame);
    })) << "the agent's project did not show";

    agent->signal(SIGTERM);
    agent->wait();
}

// With recording and flow on, the flow bar shows the day's productive time and share: a closed
// context an agent marks unproductive moves its time out of them at once, not at the bar's next
// minute.
TEST_F(ViewsFollowDesktopTest, TheFlowBarsFiguresFollowAContextAnAgentMarksUnproductive)
{
    settings().set("recordingEnabled", SettingsValue(true));
    UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), identifier + ".helper")
        .set("helperAccessibilityGranted", SettingsValue(true));
    // The bar's figures are computed again a minute after it shows, and after each time; shown
    // late in a minute, the bar is changed below early in the next, long before that.
    sleepUntilSecond(40);
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto agent = startAgent();
    ASSERT_TRUE(agent) << "the server did not greet";
    ASSERT_TRUE(call(*agent, "set_flow_mode", { { "on", true } }));
    const auto bar = waitFor("", "Turn Off Flow Mode");
    ASSERT_TRUE(bar) << "no flow bar";
    // Closed, the context leaves the bar's count of open productive contexts; its time stays.
    ASSERT_TRUE(call(*agent, "close_context", { { "context_id", 1 } }));
    sleepUntilSecond(2);
    const auto before = settledPicture(bar->frame);
    ASSERT_TRUE(before);

    ASSERT_TRUE(call(*agent, "update_context", { { "context_id", 1 }, { "productivity", "unproductive" } }));
    EXPECT_TRUE(test::waitUntil([&] { return screen().copy(bar->frame) != *before; }, 15s))
        << "the flow bar still counts the context as productive";

    agent->signal(SIGTERM);
    agent->wait();
}

// The statistics' chart choices are kept for every main window: one written elsewhere shows on
// the cards' toggles at once.
TEST_F(ViewsFollowDesktopTest, TheStatisticsChartChoicesFollowAChoiceMadeElsewhere)
{
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(showStatistics(main)) << "no statistics";
    const auto toggle = waitFor("", "Unproductive", [&](const test::AccessibleElement& element) {
        return element.frame.width() < 200 && area(main).contains(element.frame);
    });
    ASSERT_TRUE(toggle) << "no productivity toggles";
    const auto before = settledPicture(toggle->frame);
    ASSERT_TRUE(before);

    for (const auto key : { StatsProductivityChoice::openCloseKey, StatsProductivityChoice::cumulativeKey })
        settings().set(key, std::string("both"));
    EXPECT_TRUE(test::waitUntil([&] { return screen().copy(toggle->frame) != *before; }, 20s))
        << "the toggles still show the old choice";
}

// The timetable's row orders are kept for every main window: one written elsewhere orders the
// rows at once.
TEST_F(ViewsFollowDesktopTest, TheTimetableOrdersItsRowsAsChosenElsewhere)
{
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    // The open rows' names, under the header, left of the hours.
    const QRect window = area(main);
    const QRect names(window.left() + 250, window.top() + 200, 265, 260);
    const auto before = settledPicture(names);
    ASSERT_TRUE(before);

    settings().set(ContextSettings::Keys::openRowOrder, std::string("firstStarted"));
    EXPECT_TRUE(test::waitUntil([&] { return screen().copy(names) != *before; }, 20s))
        << "the rows keep the old order";
}

// The inspector's help texts name the user's shortcuts: one changed in the settings while the
// inspector shows reaches them at once.
TEST_F(ViewsFollowDesktopTest, TheInspectorsHelpTextsFollowAChangedShortcut)
{
    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto pin = openAContextFromTheTreemap(main);
    ASSERT_TRUE(pin) << "no inspector from the treemap";
    EXPECT_EQ(pin->description.find("Ctrl+J"), std::string::npos) << pin->description;

    UserDefaults app = settings();
    ContextSettings::saveShortcut(GlobalShortcut { 38, { GlobalShortcut::Modifiers::command } }, ShortcutAction::pin, app);
    EXPECT_TRUE(waitFor("", "Unpin", [](const test::AccessibleElement& element) {
        return element.description.find("Ctrl+J") != std::string::npos;
    })) << "the pin's help names the old shortcut";
}

// On a scrolled rules page, back from a rule's editor, and with a rule turned off: the rows built
// again take the old ones' place at once, and the page keeps its place.
TEST_F(ViewsFollowDesktopTest, TheRulesPageKeepsItsPlaceAsItsRowsAreBuiltAgain)
{
    constexpr int ruleCount = 14;
    RuleSettings rules;
    for (int index = 1; index <= ruleCount; ++index) {
        rules.custom.push_back({ "follow-rule-" + std::to_string(index), "Rule " + std::to_string(index), true, {},
            RuleHold::none, RuleRest::none, {} });
    }
    const auto encoded = rules.encoded();
    ASSERT_TRUE(encoded);
    settings().set(RuleSettings::defaultsKey, SettingsValue(bytesOf(*encoded)));

    const std::string main = startApp(1400, 900);
    ASSERT_FALSE(main.empty()) << "no main window";
    std::string settingsWindow;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "windowactivate", "--sync", main });
            desktop.xdotool({ "key", "ctrl+comma" });
            settingsWindow = desktop.waitForWindow({ "--name", "^General$" }, 5s);
            return !settingsWindow.empty();
        },
        60s))
        << "Settings… did not open the settings window";
    const QRect view = area(settingsWindow);
    const auto inView = [&](const test::AccessibleElement& element) { return view.contains(element.frame); };
    const auto row = waitFor("list item", "Rules");
    ASSERT_TRUE(row) << "no Rules in the settings' sidebar";
    click(row->frame.center());
    ASSERT_FALSE(desktop.waitForWindow({ "--name", "^Rules$" }, 30s).empty()) << "Rules did not show";

    const std::string last = "Rule " + std::to_string(ruleCount);
    const auto first = waitFor("check box", "Rule 1");
    ASSERT_TRUE(first);
    std::optional<test::AccessibleElement> lastSwitch;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            desktop.xdotool({ "mousemove", "--sync", std::to_string(view.center().x()), std::to_string(view.center().y()),
                "click", "--repeat", "10", "5" });
            for (auto& candidate : test::showingElements({ app->pid() }))
                if (candidate.role == "push button" && candidate.name == "Add Rule" && inView(candidate))
                    lastSwitch = waitFor("check box", last, inView);
            return lastSwitch.has_value();
        },
        30s))
        << "the page did not scroll to its end";

    // The row's name opens its editor; its back button shows the list again.
    click({ lastSwitch->frame.left() - 200, lastSwitch->frame.center().y() });
    const auto back = waitFor("push button", "Back to Rules");
    ASSERT_TRUE(back) << "the row opened no editor";
    click(back->frame.center());
    lastSwitch = waitFor("check box", last, inView);
    ASSERT_TRUE(lastSwitch) << "back from the editor, the page lost its place";

    click(lastSwitch->frame.center());
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto stored = settings().data(RuleSettings::defaultsKey);
            return stored && !RuleSettings::decode(textOf(*stored)).custom.back().isOn;
        },
        30s))
        << "the click did not turn the rule off";
    EXPECT_TRUE(waitFor("check box", last, inView)) << "the page lost its place";
    EXPECT_TRUE(waitFor("push button", "Add Rule", inView)) << "the page lost its place";
}

} // namespace
} // namespace quorvel
