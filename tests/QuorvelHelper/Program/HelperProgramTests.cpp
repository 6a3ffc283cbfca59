// The helper program itself, run as its own process from test installations: its program is
// the built quorvel-helper, the app beside it is the relay probe (tests/support/relay-probe),
// and the user's folders are the test's own. Settings and the store are read and written the
// way the app does.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "CapturePolicy/CaptureSettings.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "Foundation/Json.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/Media/FrameImages.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "Platform/Processes/ProcessTable.hpp"
#include "tests/QuorvelHelper/Program/HelperProgramFixture.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ProcessState.hpp"
#include "tests/support/SmallFileSystem.hpp"
#include "tests/support/StoreLock.hpp"
#include "tests/support/WindowProbeProgram.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::HelperProgramTest;
using test::near;

// The built-in rules that a model serves, each its own model of the loopback provider: every one
// but the quick one, or with it.
const std::vector<std::string> modelTasks { "logActivity", "link", "split", "consolidate", "memory" };
const std::vector<std::string> withQuickTask { "logActivity", "link", "split", "consolidate", "memory", "quick" };

// The model settings as the app stores them: an OpenAI-compatible server on the loopback
// interface, without a key, for the rules.
void useModelServer(const fs::path& settingsFolder, const std::string& identifier, const test::LoopbackHttpServer& server,
    const std::vector<std::string>& tasks = modelTasks)
{
    ModelConnections connections({ .defaults = std::make_shared<UserDefaults>(SettingsFolder::open(settingsFolder), identifier) });
    const auto id = connections.add(ModelKind::compatible, "Loopback", Url::parse(server.url("/v1")), std::nullopt);
    ASSERT_TRUE(id);
    for (const auto& task : tasks)
        connections.assign(ModelInfo { "model-" + task, task, {} }, *id, task);
}

// The loopback provider's model list, and `answer` for a chat request: every list its schema
// asks for, empty, with one activity at the start of the period a log request names.
test::LoopbackHttpServer::Response modelList()
{
    Json models = Json::array();
    for (const auto& task : withQuickTask)
        models.push_back({ { "id", "model-" + task } });
    return test::LoopbackHttpServer::Response::json(200, Json { { "data", models } }.dump());
}

test::LoopbackHttpServer::Response answer(const test::LoopbackHttpServer::Request& request)
{
    const Json body = parseJson(request.body);
    Json reply = Json::object();
    for (const Json& key : body.at("response_format").at("json_schema").at("schema").at("required"))
        reply[key.get<std::string>()] = Json::array();
    const Json& content = body.at("messages").at(0).at("content");
    std::string text;
    if (content.is_string()) {
        text = content.get<std::string>();
    } else {
        for (const Json& part : content)
            if (part.at("type") == "text")
                text = part.at("text").get<std::string>();
    }
    if (const auto period = text.find("Period: "); reply.contains("log") && period != std::string::npos) {
        reply["log"] = Json::array({ { { "start", text.substr(period + 8, 8) }, { "end", "" }, { "app", "XTerm" },
            { "text", "Writing notes" }, { "clues", Json::array() } } });
    }
    const Json completion = { { "choices",
                                  Json::array({ { { "message", { { "role", "assistant" }, { "content", reply.dump() } } },
                                      { "finish_reason", "stop" } } }) },
        { "usage", { { "prompt_tokens", 100 }, { "completion_tokens", 10 } } } };
    return test::LoopbackHttpServer::Response::json(200, completion.dump());
}

std::string readFile(const fs::path& file)
{
    std::ifstream input(file);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}


TEST_F(HelperProgramTest, WithNothingToKeepItTheHelperEndsAtOnceWritingNothing)
{
    first = startHelper();
    EXPECT_EQ(first->wait(60s), 0);
    EXPECT_EQ(recordedBuild(), std::nullopt);
}

TEST_F(HelperProgramTest, ASecondHelperOfTheInstallationEndsBeforeWritingItsBuild)
{
    setRecording(true);
    first = startHelper();
    ASSERT_TRUE(test::waitUntil([&] { return recordedBuild() == "77"; }, 60s));
    helperSettings->removeObject(buildKey);

    second = startHelper();
    EXPECT_EQ(second->wait(60s), 0);
    EXPECT_EQ(recordedBuild(), std::nullopt);
    EXPECT_EQ(first->wait(0ms), std::nullopt); // still running

    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(60s), 0);
}

// Every way the helper ends says why in its log, which goes to standard error where no journal
// runs (as here).
TEST_F(HelperProgramTest, EveryEndOfTheHelperIsLoggedWithItsReason)
{
    if (fs::exists("/run/systemd/journal/socket"))
        GTEST_SKIP() << "the journal runs on this machine and takes the log";
    // Settings that cannot be read read as their defaults: recording off. A file far larger than
    // any settings file is not read at all, whatever it holds.
    const fs::path settingsFile = folder / "config" / "quorvel" / (identifier + ".helper.json");
    const std::pair<std::string, std::string> unreadable[] = {
        { R"({"recordingEnabled": tru)", "cannot be read (" },
        { R"({"recordingEnabled": true})" + std::string(6 << 20, ' '), "cannot be read (it is larger than 4 MB)" },
    };
    for (const auto& [contents, said] : unreadable) {
        std::ofstream(settingsFile) << contents;
        auto idle = startHelper(true);
        const std::string idleLog = idle->readToEnd(60s);
        EXPECT_EQ(idle->wait(60s), 0);
        EXPECT_NE(idleLog.find("The helper ends: nothing needs it: recording is off"), std::string::npos) << idleLog;
        EXPECT_NE(idleLog.find("the settings file " + settingsFile.string() + " " + said), std::string::npos)
            << idleLog;
    }
    fs::remove(settingsFile);

    setRecording(true);
    first = startHelper(true);
    ASSERT_TRUE(test::waitUntil([&] { return recordedBuild() == "77"; }, 60s));
    second = startHelper(true);
    const std::string secondLog = second->readToEnd(60s);
    EXPECT_EQ(second->wait(60s), 0);
    EXPECT_NE(secondLog.find("The helper ends: another helper of this installation holds its lock"), std::string::npos)
        << secondLog;

    first->signal(SIGTERM);
    const std::string firstLog = first->readToEnd(60s);
    EXPECT_EQ(first->wait(60s), 0);
    EXPECT_NE(firstLog.find("The helper runs"), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("The helper ends: it received SIGTERM from process " + std::to_string(::getpid())),
        std::string::npos)
        << firstLog;
}

// The consolidation the helper runs at its start asks the model, which does not answer before the
// helper is told to quit: that try is a failed one with its usage row, and the log says why.
TEST_F(HelperProgramTest, AModelCallInFlightWhenTheHelperQuitsIsRecordedAsAFailedTry)
{
    if (fs::exists("/run/systemd/journal/socket"))
        GTEST_SKIP() << "the journal runs on this machine and takes the log";
    const double now = Date::now().secondsSince1970();
    insertContext({ .id = 1, .name = "Recent work", .createdAt = now - 1200, .lastActivityAt = now - 600 });
    insertActivity(1, 1, now - 1200, now - 600);
    test::LoopbackHttpServer server;
    server.setHandler([](const test::LoopbackHttpServer::Request& request) {
        return request.method == "GET" ? modelList() : test::LoopbackHttpServer::Response::hanging();
    });
    useModelServer(folder / "config" / "quorvel", identifier, server);

    mainApp = startMainApp(); // keeps the helper running with recording off
    first = startHelper(true);
    ASSERT_TRUE(test::waitUntil([&] { return server.requestCount() >= 2; }, 60s)) << "no model call";
    first->signal(SIGTERM);
    const std::string log = first->readToEnd(60s);
    EXPECT_EQ(first->wait(60s), 0);
    const auto rows = db->query("SELECT task, succeeded FROM model_calls", {},
        [](const SQLiteConnection::Row& row) { return row.string(0) + " " + std::to_string(row.int64(1)); });
    EXPECT_EQ(rows, std::vector<std::string> { "consolidate 0" });
    // Said under the installation's own identifier, as every line of the helper is.
    EXPECT_NE(log.find(identifier
                  + " [model] notice: The consolidate call was cancelled before its answer came; it is recorded as a "
                    "failed try"),
        std::string::npos)
        << log;
}

TEST_F(HelperProgramTest, ReturnToContextFromTheAppOpensTheContextsAppAndIgnoresMalformedIDs)
{
    const fs::path probeFolder = folder / "probe";
    fs::create_directories(probeFolder);
    fs::copy_file(test::builtProgram("quorvel-app-standin"), probeFolder / "probe");
    fs::create_directories(folder / "data" / "applications");
    std::ofstream(folder / "data" / "applications" / "org.example.Probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe\nExec=" << (probeFolder / "probe").string()
        << " \"two words\" %U\n";
    FrameDatabase frames(storeFile, [](const std::string&) { return std::string("Probe"); });
    FrameDatabase::Frame frame;
    frame.capturedAt = Date(1'700'035'200);
    frame.segmentPath = "/s/1";
    frame.bundleID = "org.example.Probe";
    frame.inDock = true;
    frame.windowTitle = "notes";
    frames.insertFrame(frame);
    insertContext({ .id = 42 });
    insertJudgment(1, 1'700'035'200, 42, true, value("SELECT id FROM apps WHERE bundle_id = 'org.example.Probe'"));

    mainApp = startMainApp();
    mainApp->writeLine("handle helperStateChanged");
    first = startHelper();
    // The helper reports its permissions to a running app: then it hears the relay.
    const auto state = mainApp->readLine(60s);
    ASSERT_TRUE(state && state->starts_with("command helperStateChanged")) << state.value_or("(nothing)");

    for (const char* payload : { "4a2", "", "99999999999999999999", "+-42" })
        mainApp->writeLine(std::string("post returnToContext ") + payload);
    mainApp->writeLine("post returnToContext");
    mainApp->writeLine("post returnToContextAgain +42"); // the app is not running: nothing
    mainApp->writeLine("post returnToContext +42");
    const fs::path launches = probeFolder / "launches.txt";
    EXPECT_TRUE(test::waitUntil([&] { return readFile(launches) == "two words\n\n"; }, 60s)) << readFile(launches);

    mainApp->writeAndClose(""); // the app quits: nothing keeps the helper running
    EXPECT_EQ(mainApp->wait(60s), 0);
    EXPECT_EQ(first->wait(60s), 0);
    EXPECT_EQ(readFile(launches), "two words\n\n");
    for (const auto& process : ProcessTable::processes(::getuid())) {
        if (process.executable == probeFolder / "probe")
            ::kill(process.pid, SIGKILL);
    }
}

// The frame rows of each segment in a store, in the order they were recorded; none while the
// store is busy or not made yet.
std::vector<std::pair<std::string, std::int64_t>> indexedFrames(const fs::path& store)
{
    try {
        if (!fs::exists(store))
            return {};
        SQLiteConnection db(store);
        return db.query("SELECT segment_path, COUNT(*) FROM frames GROUP BY segment_path ORDER BY MIN(id)", {},
            [](const SQLiteConnection::Row& row) { return std::pair(row.string(0), row.int64(1)); });
    } catch (const SQLiteConnection::Failure&) {
        return {};
    }
}

std::int64_t totalFrames(const std::vector<std::pair<std::string, std::int64_t>>& segments)
{
    std::int64_t total = 0;
    for (const auto& segment : segments)
        total += segment.second;
    return total;
}

// The frames ffprobe decodes in a segment file.
std::string decodedFrames(const fs::path& segment)
{
    test::Subprocess probe({ { "/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                               "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", segment.string() },
        {}, false, true });
    return probe.readLine().value_or("(nothing)");
}

// The helper recording the xterm of a desktop of the test's own every 5 s.
class RecordingHelperTest : public HelperProgramTest {
protected:
    explicit RecordingHelperTest(test::XvfbDesktop::Options options = {})
        : desktop(std::move(options))
    {
        display = desktop.display();
        helperSettings->set("captureIntervalSeconds", std::int64_t { 5 });
        setRecording(true);
    }

    bool waitForFrames(std::int64_t count)
    {
        return test::waitUntil([&] { return totalFrames(indexedFrames(storeFile)) >= count; }, 90s);
    }

    // Blocks the apps "org.example.<name>" that the windows of the WM_CLASS class <name> belong to.
    void blockApps(const std::vector<std::string>& names)
    {
        fs::create_directories(folder / "data" / "applications");
        std::vector<std::string> ids;
        for (const std::string& name : names) {
            std::ofstream(folder / "data" / "applications" / ("org.example." + name + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=app\nStartupWMClass=" << name << "\n";
            ids.push_back("org.example." + name);
        }
        UserDefaults(SettingsFolder::open(folder / "config" / "quorvel"), identifier).set(CaptureSettings::blockedAppBundleIDsKey, ids);
    }

    // The frames of the shown windows, by id.
    std::map<std::uint32_t, DesktopWindow> shownWindows() const
    {
        X11DesktopProbe::Options options;
        options.display = desktop.display();
        std::map<std::uint32_t, DesktopWindow> windows;
        for (DesktopWindow& window : X11DesktopProbe(options).windows())
            windows[window.id] = std::move(window);
        return windows;
    }

    // Records until the first frame is indexed, quits the helper and decodes that frame, which
    // is also kept as <name>.jpg in $HELPER_FRAME_PICTURES when that is set.
    PixelImage recordFirstFrame(const std::string& name)
    {
        first = startHelper();
        EXPECT_TRUE(waitForFrames(1));
        first->signal(SIGTERM);
        EXPECT_EQ(first->wait(90s), 0);
        const auto segments = indexedFrames(storeFile);
        PixelImage recorded;
        if (segments.empty())
            return recorded;
        makeSegmentFrameReader()->read(segments.front().first, [&](std::int64_t, const PixelImage& image) {
            recorded = image;
            return false;
        });
        if (const char* pictures = std::getenv("HELPER_FRAME_PICTURES")) {
            if (const auto jpeg = FrameImages::frameJPEG(recorded))
                std::ofstream(fs::path(pictures) / (name + ".jpg"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
        }
        return recorded;
    }

    test::XvfbDesktop desktop;
    test::XvfbDesktop::Window notes = desktop.openXterm("Notes", "notes", 100, 100);
};

// The same on a desktop whose windows a compositor (xcompmgr) draws.
class CompositedRecordingHelperTest : public RecordingHelperTest {
protected:
    CompositedRecordingHelperTest()
        : RecordingHelperTest({ .compositor = true })
    {
    }
};

TEST_F(RecordingHelperTest, QuittingWhileRecordingFinishesASegmentThatReadsBack)
{
    first = startHelper();
    ASSERT_TRUE(waitForFrames(1));
    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(90s), 0);
    const auto segments = indexedFrames(storeFile);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(decodedFrames(segments.front().first), std::to_string(segments.front().second));
}

TEST_F(RecordingHelperTest, ABlockedAppLeavesNoPixelInTheRecordingNotEvenItsPopUps)
{
    constexpr std::uint32_t green = 0x00C000, yellow = 0xE0E000, red = 0xFD0000, magenta = 0xFF00FF, white = 0xFFFFFF;
    const auto fill = X11ScreenCapture::fillColor & 0xFFFFFF;
    blockApps({ "Vault", "Keys" });

    // A blocked app and an allowed one beside the xterm the user works in, each with a pop-up.
    test::WindowProbeProgram vault(desktop, "Vault");
    const std::uint32_t vaultWindow = vault.window({ 700, 100, 400, 300 }, green);
    test::WindowProbeProgram sketch(desktop, "Sketch");
    const std::uint32_t sketchWindow = sketch.window({ 700, 600, 300, 200 }, yellow);
    desktop.activate(notes.id);
    auto windows = shownWindows();
    const Rect term = windows.at(notes.id).frame, vaulted = windows.at(vaultWindow).frame,
               sketched = windows.at(sketchWindow).frame;
    const test::WindowProbeProgram::Area menu { static_cast<int>(term.x) + 40, static_cast<int>(term.y) + 40, 120, 80 };
    vault.popup(menu, red);
    // Another blocked app's menu from a tray icon: it shows no window.
    test::WindowProbeProgram keys(desktop, "Keys");
    const test::WindowProbeProgram::Area trayMenu { static_cast<int>(term.x) + 200, static_cast<int>(term.y) + 40, 120, 80 };
    keys.popup(trayMenu, red, "class=Keys");
    const test::WindowProbeProgram::Area tooltip { static_cast<int>(vaulted.x) + 40, static_cast<int>(vaulted.y) + 40, 120, 80 };
    sketch.popup(tooltip, magenta);
    // Its dialog, which the window manager manages and whose class names no app, over the xterm.
    const test::WindowProbeProgram::Area dialogArea { static_cast<int>(term.x) + 40, static_cast<int>(term.y) + 180, 160, 60 };
    const std::uint32_t dialog = vault.window(dialogArea, red, "noclass transient=" + std::to_string(vaultWindow));
    desktop.activate(notes.id);
    windows = shownWindows();
    ASSERT_TRUE(windows.contains(dialog));
    const Rect dialogFrame = windows.at(dialog).frame;

    const PixelImage recorded = recordFirstFrame("blocked-app-frame");
    ASSERT_EQ(recorded.width, 1920);
    const auto centre = [&](const test::WindowProbeProgram::Area& area) {
        return recorded.pixel(area.x + area.width / 2, area.y + area.height / 2);
    };
    const auto pixel = [&](double x, double y) { return recorded.pixel(static_cast<int>(x), static_cast<int>(y)); };
    EXPECT_TRUE(near(pixel(vaulted.x + vaulted.width - 40, vaulted.y + vaulted.height - 40), fill));
    EXPECT_TRUE(near(pixel(vaulted.x + 20, vaulted.y - 5), fill)); // its title bar
    EXPECT_TRUE(near(centre(menu), fill)) << std::hex << centre(menu);
    EXPECT_TRUE(near(centre(trayMenu), fill)) << std::hex << centre(trayMenu);
    EXPECT_TRUE(near(centre(tooltip), magenta)) << std::hex << centre(tooltip);
    EXPECT_TRUE(near(pixel(dialogFrame.x + dialogFrame.width / 2, dialogFrame.y + dialogFrame.height / 2), fill));
    EXPECT_TRUE(near(pixel(sketched.x + 40, sketched.y + 40), yellow));
    EXPECT_TRUE(near(pixel(term.x + 20, term.y + 150), white));
    EXPECT_TRUE(near(pixel(term.x + 180, term.y + 80), white));
}

// Under a compositor a window made translucent, by the opacity on the window or on its
// window-manager frame, shows what lies below it; and a menu's X border tells where the menu is.
TEST_F(CompositedRecordingHelperTest, NoPixelOfABlockedAppShowsThroughATranslucentWindowOrAroundItsMenu)
{
    constexpr std::uint32_t green = 0x00C000, yellow = 0xE0E000, red = 0xFD0000, cyan = 0x00FFFF, white = 0xFFFFFF;
    const auto fill = X11ScreenCapture::fillColor & 0xFFFFFF;
    blockApps({ "Vault" });
    test::WindowProbeProgram vault(desktop, "Vault");
    const std::uint32_t vaultWindow = vault.window({ 700, 100, 400, 300 }, green);
    // Allowed windows at half opacity over it, the first reaching out beyond it.
    test::WindowProbeProgram sketch(desktop, "Sketch");
    const std::uint32_t byClient = sketch.window({ 600, 180, 200, 120 }, yellow, "opacity=7fffffff");
    const std::uint32_t byFrame = sketch.window({ 880, 180, 150, 120 }, yellow, "frameopacity=7fffffff");
    desktop.activate(notes.id);
    auto windows = shownWindows();
    const Rect term = windows.at(notes.id).frame;
    // The blocked app's menu over the xterm, with a border of 3 pixels around its area.
    const test::WindowProbeProgram::Area menu { static_cast<int>(term.x) + 40, static_cast<int>(term.y) + 40, 120, 80 };
    vault.popup(menu, red, "border=3," + std::string("00ffff"));
    desktop.xdotool({ "mousemove", "1900", "1070" });
    windows = shownWindows();
    ASSERT_TRUE(windows.contains(byClient) && windows.contains(byFrame));
    const Rect vaulted = windows.at(vaultWindow).outerFrame, translucent = windows.at(byClient).frame;

    const PixelImage recorded = recordFirstFrame("translucent-window-frame");
    ASSERT_EQ(recorded.width, 1920);
    const auto pixel = [&](double x, double y) { return recorded.pixel(static_cast<int>(x), static_cast<int>(y)); };
    // The compositor blends: outside the blocked window the translucent one shows the grey that
    // xcompmgr draws the root in through it.
    constexpr std::uint32_t blended = 0xB0B040;
    ASSERT_TRUE(near(pixel(translucent.x + 20, translucent.y + 60), blended)) << std::hex << pixel(translucent.x + 20, translucent.y + 60);
    // Every pixel of the blocked window, its frame and the translucent windows over it is filled
    // (a few pixels in from its edges, where the encoder blurs it with what lies beside).
    int shown = 0;
    for (int y = static_cast<int>(vaulted.y) + 3; y < static_cast<int>(vaulted.y + vaulted.height) - 3; ++y)
        for (int x = static_cast<int>(vaulted.x) + 3; x < static_cast<int>(vaulted.x + vaulted.width) - 3; ++x)
            shown += !near(recorded.pixel(x, y), fill);
    EXPECT_EQ(shown, 0) << "pixels of the blocked window recorded";
    // The menu, its border too; the xterm beside it stays.
    for (const auto& [x, y] : { std::pair { 1, 1 }, { 1, 40 }, { 60, 1 }, { 124, 40 }, { 60, 84 }, { 60, 40 } })
        EXPECT_TRUE(near(pixel(menu.x + x, menu.y + y), fill)) << x << "," << y << ": " << std::hex << pixel(menu.x + x, menu.y + y);
    EXPECT_TRUE(near(pixel(menu.x - 4, menu.y + 40), white));
    EXPECT_FALSE(near(pixel(menu.x + 1, menu.y + 40), cyan));
}

// The labels of the tray item's menu as its watcher reads them over dbusmenu; empty while no
// item is registered. `title` gets the item's title.
std::vector<std::string> trayMenu(test::Subprocess& watcher, std::string* title = nullptr)
{
    watcher.writeLine("read");
    const auto line = watcher.readLine(60s);
    if (!line)
        return {};
    const Json tray = parseJson(*line);
    std::vector<std::string> labels;
    if (!tray.value("registered", false))
        return labels;
    if (title)
        *title = tray.value("title", "");
    for (const Json& child : tray.at("menu").at("children"))
        labels.push_back(child.at("properties").value("label", ""));
    return labels;
}

TEST_F(HelperProgramTest, TheTrayItemListsTheOpenContextsAndFollowsStoreChangesOfTheApp)
{
    test::XvfbDesktop desktop({ .windowManager = false });
    test::PrivateBus bus;
    test::Subprocess watcher({ { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
        { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
    ASSERT_EQ(watcher.readLine(), "ready");
    display = desktop.display();
    sessionBus = bus.address();

    const double now = static_cast<double>(::time(nullptr));
    insertContext({ .id = 1, .name = "Quarterly report", .createdAt = now, .lastActivityAt = now });
    setRecording(true);
    // Paused: no frame is recorded, so only the store's change notices reload the open contexts.
    CaptureSettings::setRecordingPausedUntil(*helperSettings, RecordingPause::indefiniteDate);
    mainApp = startMainApp();
    first = startHelper();

    std::vector<std::string> labels;
    std::string title;
    const auto lists = [&](const std::string& name) {
        return [&, name] {
            labels = trayMenu(watcher, &title);
            return std::any_of(labels.begin(), labels.end(),
                [&](const std::string& label) { return label.find(name) != std::string::npos; });
        };
    };
    ASSERT_TRUE(test::waitUntil(lists("Quarterly report"), 90s)) << testing::PrintToString(labels);
    EXPECT_EQ(title, "Quorvel Helper"); // the tray lists the helper by its name, not its identifier

    // The app changes the store and says so; the helper hears it over the relay.
    insertContext({ .id = 2, .name = "Travel plans", .createdAt = now, .lastActivityAt = now });
    mainApp->writeLine("forward ContextStoreDidChange");
    mainApp->writeLine("notify ContextStoreDidChange");
    EXPECT_TRUE(test::waitUntil(lists("Travel plans"), 50s)) << testing::PrintToString(labels);

    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(60s), 0);
}

TEST_F(RecordingHelperTest, AHelperKilledMidSegmentKeepsItsFramesAndTheirRowsWhenItStartsAgain)
{
    first = startHelper();
    ASSERT_TRUE(waitForFrames(2));
    first->signal(SIGKILL);
    first->wait();
    const auto killed = indexedFrames(storeFile);
    ASSERT_EQ(killed.size(), 1u);

    // Recording goes on in a new segment once the interrupted one is recovered.
    second = startHelper();
    ASSERT_TRUE(test::waitUntil([&] { return indexedFrames(storeFile).size() >= 2; }, 90s));
    second->signal(SIGTERM);
    EXPECT_EQ(second->wait(90s), 0);
    EXPECT_EQ(indexedFrames(storeFile).front(), killed.front());
    // The frame written out as the helper was killed may be in the file without its row.
    const auto [segment, rows] = killed.front();
    EXPECT_THAT(decodedFrames(segment), testing::AnyOf(std::to_string(rows), std::to_string(rows + 1)));
}

// The capture times of the frame rows, in the order they were written; none while the store is
// busy or not made yet.
std::vector<std::int64_t> frameTimes(const fs::path& store)
{
    try {
        if (!fs::exists(store))
            return {};
        SQLiteConnection db(store);
        return db.query("SELECT captured_at FROM frames ORDER BY id", {}, [](const SQLiteConnection::Row& row) { return row.int64(0); });
    } catch (const SQLiteConnection::Failure&) {
        return {};
    }
}

// Another program holds the store for half a minute while the helper records every 5 s: it keeps
// recording at the interval, and once the store takes writes again every frame has its row.
TEST_F(RecordingHelperTest, AStoreHeldByAnotherProgramForHalfAMinuteCostsNoFrameItsRowOrTheInterval)
{
    first = startHelper(true);
    std::string log;
    const auto readLog = [&] {
        while (const auto line = first->readLine(std::chrono::milliseconds(20)))
            log += *line + "\n";
        return true;
    };
    ASSERT_TRUE(test::waitUntil([&] { return readLog() && frameTimes(storeFile).size() >= 2; }, 90s));
    const auto now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    std::int64_t heldFrom = 0;
    std::int64_t heldUntil = 0;
    {
        test::StoreLock lock(storeFile);
        lock.hold(test::StoreLock::Begin::exclusive);
        heldFrom = now();
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end)
            readLog();
        heldUntil = now();
    }
    ASSERT_TRUE(test::waitUntil([&] {
        const auto times = frameTimes(storeFile);
        return readLog() && !times.empty() && times.back() >= heldUntil + 2 * 5;
    }, 60s)) << log;
    first->signal(SIGTERM);
    log += first->readToEnd(60s);
    EXPECT_EQ(first->wait(60s), 0);

    const auto times = frameTimes(storeFile);
    const auto whileHeld = std::count_if(times.begin(), times.end(), [&](std::int64_t time) { return time >= heldFrom && time < heldUntil; });
    EXPECT_GE(whileHeld, 5) << testing::PrintToString(times);
    for (std::size_t index = 1; index < times.size(); ++index) {
        EXPECT_GT(times[index], times[index - 1]) << "in the order they were recorded";
        EXPECT_LE(times[index] - times[index - 1], 6) << "a tick went by at " << times[index];
    }
    for (const auto& [segment, rows] : indexedFrames(storeFile))
        EXPECT_EQ(decodedFrames(segment), std::to_string(rows)) << "a frame without its row in " << segment;
    if (!fs::exists("/run/systemd/journal/socket")) { // else the journal takes the log
        EXPECT_NE(log.find("Frame rows wait: the store takes no writes now"), std::string::npos) << log;
        EXPECT_NE(log.find("frames that waited for the store are written"), std::string::npos) << log;
    }
}

TEST_F(RecordingHelperTest, AStoreFileThatIsNoStoreIsToldInTheLogTheTrayItemAndToTheApp)
{
    test::PrivateBus bus;
    test::Subprocess watcher({ { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
        { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
    ASSERT_EQ(watcher.readLine(), "ready");
    sessionBus = bus.address();
    // The fixture's store goes aside (its connection follows it there); a file that is no store
    // takes its place.
    for (const std::string suffix : { "", "-wal", "-shm" }) {
        std::error_code error;
        fs::rename(storeFile.string() + suffix, folder / ("aside.sqlite" + suffix), error);
    }
    std::ofstream(storeFile) << "not a store";

    first = startHelper(true);
    const std::string unavailable = "recordingStoreUnavailable"; // the test installation has no string tables
    std::vector<std::string> labels;
    const auto tellsOfIt = [&] {
        helperSettings->synchronize();
        labels = trayMenu(watcher);
        return helperSettings->string("recordingProblem") == "storeUnavailable" && !labels.empty()
            && labels.front() == unavailable;
    };
    EXPECT_TRUE(test::waitUntil(tellsOfIt, 90s)) << testing::PrintToString(labels);
    first->signal(SIGTERM);
    const std::string log = first->readToEnd(60s);
    EXPECT_EQ(first->wait(60s), 0);
    std::size_t said = 0;
    for (auto at = log.find("기록 저장소를 열 수 없음"); at != std::string::npos; at = log.find("기록 저장소를 열 수 없음", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
    EXPECT_EQ(readFile(storeFile), "not a store") << "the file is left as it is";
}

TEST_F(RecordingHelperTest, OnAFullDiskTheHelperKeepsWhatItRecordedSaysSoAndResumesOnceThereIsRoom)
{
    if (!test::SmallFileSystem::isAvailable())
        GTEST_SKIP() << "this machine lets no test mount a file system of its own";
    test::PrivateBus bus;
    test::Subprocess watcher({ { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
        { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
    ASSERT_EQ(watcher.readLine(), "ready");
    sessionBus = bus.address();

    // A model for the analysis of what is recorded.
    test::LoopbackHttpServer server;
    server.setHandler([](const test::LoopbackHttpServer::Request& request) {
        return request.method == "GET" ? modelList() : answer(request);
    });
    useModelServer(folder / "config" / "quorvel", identifier, server);
    const auto logRequests = [&] {
        return std::ranges::count_if(server.requests(), [](const test::LoopbackHttpServer::Request& request) {
            return request.body.find("model-logActivity") != std::string::npos;
        });
    };

    // The data folder, which holds the store and the recordings, on a disk of 24 MiB.
    const test::SmallFileSystem disk(folder / "data", 24 << 20);
    first = std::make_unique<test::Subprocess>(
        test::Subprocess::Options { disk.wrap({ helperProgram.string() }), environment(), false, true, true });
    const auto seen = [&](const fs::path& path) { return test::SmallFileSystem::seenBy(first->pid(), path); };
    // Its log, where no journal takes it: read as it comes, so that the helper never waits to write.
    std::string log;
    const auto readLog = [&] {
        while (const auto line = first->readLine(std::chrono::milliseconds(20)))
            log += *line + "\n";
        return true;
    };
    const auto logSays = [&](const std::string& text) { return readLog() && log.find(text) != std::string::npos; };
    const bool logsHere = !fs::exists("/run/systemd/journal/socket");
    // SQLite follows the links of a path, /proc/<pid>/root among them: the test reads a copy.
    const auto fromCopy = [&](const auto& read) {
        const test::TemporaryDirectory copy;
        for (const std::string file : { "quorvel.sqlite", "quorvel.sqlite-wal" }) {
            std::error_code error;
            fs::copy_file(seen(folder / "data" / "Quorvel" / file), copy / file, error);
        }
        return read(copy / "quorvel.sqlite");
    };
    const auto recordedFrames = [&] { return fromCopy(indexedFrames); };
    // The first column of what the store answers; none while it cannot be read.
    const auto analysed = [&](const std::string& sql) {
        return fromCopy([&sql](const fs::path& store) {
            try {
                SQLiteConnection db(store);
                return db.query(sql, {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
            } catch (const SQLiteConnection::Failure&) {
                return std::vector<std::string> {};
            }
        });
    };
    // A minute of recording, which the analysis takes as a batch of its own once its segment ends.
    ASSERT_TRUE(test::waitUntil([&] { return readLog() && totalFrames(recordedFrames()) >= 12; }, 120s));

    const auto filler = test::fillUp(seen(folder / "data" / "filler"));
    const std::string diskFull = "recordingDiskFull"; // the test installation has no string tables
    std::vector<std::string> labels;
    const auto tellsOfAFullDisk = [&] {
        helperSettings->synchronize();
        labels = trayMenu(watcher);
        return helperSettings->string("recordingProblem") == "diskFull" && !labels.empty() && labels.front() == diskFull;
    };
    ASSERT_TRUE(test::waitUntil([&] { return readLog() && tellsOfAFullDisk(); }, 90s)) << testing::PrintToString(labels);
    const auto recorded = recordedFrames();
    for (const auto& [segment, rows] : recorded)
        EXPECT_THAT(decodedFrames(seen(segment)), testing::AnyOf(std::to_string(rows), std::to_string(rows + 1))) << segment;

    // The segment recording stopped in is not analysed while there is no room for what that writes.
    if (logsHere) {
        const bool waits = test::waitUntil([&] { return logSays("The analysis waits while the disk has no room"); }, 60s);
        EXPECT_TRUE(waits) << log;
    }
    EXPECT_EQ(logRequests(), 0);

    fs::remove(filler);
    const auto resumed = [&] {
        helperSettings->synchronize();
        labels = trayMenu(watcher);
        return readLog() && !helperSettings->string("recordingProblem") && !labels.empty()
            && labels.front() != diskFull && totalFrames(recordedFrames()) > totalFrames(recorded);
    };
    EXPECT_TRUE(test::waitUntil(resumed, 90s)) << testing::PrintToString(labels);
    // With room again it is: the model's answer, its usage rows and its batch are stored.
    const auto batches = [&] { return analysed("SELECT status FROM analysis_batches"); };
    EXPECT_TRUE(test::waitUntil([&] { return readLog() && batches() == std::vector<std::string> { "done" }; }, 90s))
        << testing::PrintToString(batches());
    EXPECT_TRUE(!logsHere || logSays("The analysis goes on: the disk has room again")) << log;
    EXPECT_EQ(analysed("SELECT text FROM activities"), std::vector<std::string> { "Writing notes" });
    EXPECT_EQ(analysed("SELECT succeeded FROM model_calls WHERE task = 'logActivity'"), std::vector<std::string> { "1" });
    EXPECT_EQ(logRequests(), 1);
    first->signal(SIGTERM);
    first->readToEnd(60s);
    EXPECT_EQ(first->wait(60s), 0);
}

// Screen text is read in the helper's reader process, never in the helper: the process starts
// when a changed screen of the same app is compared by its text, and ends with all it held once
// it has read no screen for two minutes.
TEST_F(RecordingHelperTest, ScreenTextIsReadInAReaderProcessThatEndsAfterTwoMinutesWithoutARead)
{
    test::LoopbackHttpServer server;
    server.setHandler([](const test::LoopbackHttpServer::Request& request) {
        return request.method == "GET" ? modelList() : answer(request);
    });
    useModelServer(folder / "config" / "quorvel", identifier, server, withQuickTask);
    // A large window of the notes' app whose moves change most of the screen, and none of the
    // app, site or title.
    const auto sheet = desktop.openXterm("Notes", "notes", 0, 0, { "-geometry", "150x50+0+0", "-bg", "white" });
    first = startHelper();
    const auto reader = fs::canonical(installation.helperBundle() / "bin" / "quorvel-text-reader");
    std::vector<pid_t> readers;
    auto lastMove = std::chrono::steady_clock::now();
    for (int move = 0; move < 40 && readers.empty(); ++move) {
        desktop.xdotool({ "windowmove", std::to_string(sheet.id), move % 2 ? "0" : "900", move % 2 ? "0" : "500" });
        lastMove = std::chrono::steady_clock::now();
        test::waitUntil([&] { return !(readers = test::childProcesses(reader, first->pid())).empty(); }, 3s);
    }
    ASSERT_EQ(readers.size(), 1u) << "no screen was read";
    EXPECT_EQ(readFile("/proc/" + std::to_string(first->pid()) + "/maps").find("libtesseract"), std::string::npos)
        << "the helper loads no text recognition of its own";

    ASSERT_TRUE(test::waitUntil([&] { return !test::isAlive(readers[0]); }, 200s)) << "the reader did not rest";
    EXPECT_GE(std::chrono::steady_clock::now() - lastMove, 120s) << "it ended before its rest";
    EXPECT_TRUE(test::isAlive(first->pid()));
}

} // namespace
} // namespace quorvel
