// The helper program recording a real browser in front, as a user runs it: firefox-esr and
// Debian's chromium showing a page of the test's own, on a desktop and a session bus of the
// test's own with accessibility switched on, read with the shipped limits.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <regex>
#include <fstream>
#include <thread>

#include "CapturePolicy/CaptureSettings.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Media/FrameImages.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/Processes/ProcessTable.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/QuorvelHelper/Program/HelperProgramFixture.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/RealBrowser.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RealBrowser;
using test::near;

constexpr std::uint32_t pageGreen = 0x00C000;
constexpr std::int64_t tickSeconds = 5;

struct BrowserFrame {
    std::int64_t capturedAt;
    std::string segmentPath;
    std::int64_t frameIndex;
    std::optional<std::string> app;
    std::optional<std::string> host;
};

// The frame rows in the order they were recorded; none while the store is busy or not made yet.
std::vector<BrowserFrame> browserFrames(const fs::path& store)
{
    try {
        if (!fs::exists(store))
            return {};
        SQLiteConnection db(store);
        return db.query("SELECT f.captured_at, f.segment_path, f.frame_index, a.bundle_id, h.name FROM frames f "
                        "LEFT JOIN apps a ON a.id = f.app_id LEFT JOIN frame_hosts fh ON fh.frame_id = f.id "
                        "LEFT JOIN hosts h ON h.id = fh.host_id ORDER BY f.id",
            {}, [](const SQLiteConnection::Row& row) {
                return BrowserFrame { row.int64(0), row.string(1), row.int64(2), row.optionalString(3), row.optionalString(4) };
            });
    } catch (const SQLiteConnection::Failure&) {
        return {};
    }
}

class BrowserRecordingTest : public test::HelperProgramTest, public testing::WithParamInterface<RealBrowser::Kind> {
protected:
    BrowserRecordingTest()
    {
        display = desktop.display();
        sessionBus = bus.address();
        helperSettings->set("captureIntervalSeconds", tickSeconds);
        setRecording(true);
        // What the onboarding asks for, before the browser starts.
        if (!makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true))
            throw std::runtime_error("accessibility could not be switched on");
        server.setHandler([](const test::LoopbackHttpServer::Request&) {
            auto page = test::LoopbackHttpServer::Response::text(200,
                "<html><head><title>Quorvel page</title><style>html, body { margin: 0; height: 100%; background: #00c000; }"
                "</style></head><body><p>Quarterly figures</p></body></html>");
            page.headers = { { "Content-Type", "text/html; charset=utf-8" } };
            return page;
        });
    }

    // The first shown window of the desktop that passes the test; none when there is none.
    DesktopWindow shownWindow(const std::function<bool(const DesktopWindow&)>& wanted) const
    {
        X11DesktopProbe::Options options;
        options.display = desktop.display();
        for (const DesktopWindow& window : X11DesktopProbe(options).windows())
            if (window.isShown && wanted(window))
                return window;
        return {};
    }

    // The picture of a recorded frame; the helper has finished its segment.
    static PixelImage picture(const BrowserFrame& row)
    {
        PixelImage found;
        makeSegmentFrameReader()->read(row.segmentPath, [&](std::int64_t index, const PixelImage& image) {
            if (index != row.frameIndex)
                return true;
            found = image;
            return false;
        });
        if (const char* pictures = std::getenv("HELPER_FRAME_PICTURES")) {
            if (const auto jpeg = FrameImages::frameJPEG(found))
                std::ofstream(fs::path(pictures) / (fs::path(row.segmentPath).stem().string() + "-" + std::to_string(row.frameIndex) + ".jpg"),
                    std::ios::binary)
                    .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
        }
        return found;
    }

    ~BrowserRecordingTest() override { first.reset(); } // before its desktop goes

    test::PrivateBus bus;
    test::XvfbDesktop desktop { { .environment = { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } } };
    test::LoopbackHttpServer server;
};

TEST_P(BrowserRecordingTest, EveryTickWithTheBrowserInFrontRecordsItsPageAndABlockedPageNeverShows)
{
    const std::string url = server.url("/quarterly.html");
    const RealBrowser browser(desktop, GetParam(), url);
    DesktopWindow window;
    // Shown with the page, by which time the browser no longer takes the focus of its own accord.
    const auto ofBrowser = [&](const DesktopWindow& shown) {
        return shown.pid == browser.pid() && shown.frame.width > 400 && shown.title
            && shown.title->find("Quorvel page") != std::string::npos;
    };
    ASSERT_TRUE(test::waitUntil([&] { return (window = shownWindow(ofBrowser)).id != 0; }, 120s))
        << "the browser shows no window with the page";
    // Recording runs with an xterm in front, which the browser then covers.
    const auto notes = desktop.openXterm("Notes", "notes", window.frame.x + 40, window.frame.y + 40);
    // The helper's folders hold no desktop entries: the xterm's app id is its class, lower-cased.
    const std::optional<std::string> notesApp = "notes";
    first = startHelper();
    std::vector<BrowserFrame> rows;
    const auto lastIs = [&](const std::optional<std::string>& app) {
        return [&, app] {
            rows = browserFrames(storeFile);
            return !rows.empty() && rows.back().app == app;
        };
    };
    ASSERT_TRUE(test::waitUntil(lastIs(notesApp), 90s))
        << "no frame of the xterm (" << notesApp.value_or("no app") << "): " << rows.size() << " frames, the last of "
        << (rows.empty() ? "none" : rows.back().app.value_or("no app"));
    desktop.activate(window.id);

    // Every tick once the browser shows its page, for 60 s: one frame with the page's host.
    const auto ofPage = [](const BrowserFrame& row) { return row.host == "127.0.0.1"; };
    ASSERT_TRUE(test::waitUntil([&] {
        rows = browserFrames(storeFile);
        return std::any_of(rows.begin(), rows.end(), ofPage);
    }, 150s)) << "no frame of the page";
    const auto firstOfPage = *std::find_if(rows.begin(), rows.end(), ofPage);
    const std::int64_t end = firstOfPage.capturedAt + 60;
    ASSERT_TRUE(test::waitUntil([&] {
        rows = browserFrames(storeFile);
        return !rows.empty() && rows.back().capturedAt >= end;
    }, 90s));
    std::vector<BrowserFrame> minute;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(minute),
        [&](const BrowserFrame& row) { return row.capturedAt >= firstOfPage.capturedAt && row.capturedAt <= end; });
    ASSERT_GE(minute.size(), 12u);
    EXPECT_LE(minute.size(), 13u);
    for (std::size_t index = 0; index < minute.size(); ++index) {
        EXPECT_EQ(minute[index].app, RealBrowser::appID(GetParam())) << index;
        EXPECT_EQ(minute[index].host, "127.0.0.1") << index;
        if (index > 0) {
            EXPECT_LE(minute[index].capturedAt - minute[index - 1].capturedAt, tickSeconds + 1) << "a tick went by at " << index;
        }
    }

    // The page's domain blocked: nothing while the browser is in front...
    UserDefaults(SettingsFolder::open(folder / "config" / "quorvel"), identifier)
        .set(CaptureSettings::blockedDomainsKey, std::vector<std::string> { "127.0.0.1" });
    const std::size_t recordedBefore = browserFrames(storeFile).size();
    const auto blockedFrom = std::chrono::system_clock::now();
    std::this_thread::sleep_until(blockedFrom + std::chrono::seconds(3 * tickSeconds)); // three ticks with it in front
    EXPECT_LE(browserFrames(storeFile).size(), recordedBefore + 1) << "at most a tick that read the settings before";

    // ...and an allowed window in front of it is recorded with the browser masked around it.
    desktop.activate(notes.id);
    ASSERT_TRUE(test::waitUntil(lastIs(notesApp), 60s)) << "no frame of the xterm in front";
    const BrowserFrame noteFrame = rows.back();
    for (std::size_t index = recordedBefore + 1; index < rows.size(); ++index)
        EXPECT_NE(rows[index].app, RealBrowser::appID(GetParam())) << "a frame of the blocked page";
    first->signal(SIGTERM);
    ASSERT_EQ(first->wait(90s), 0);

    const PixelImage page = picture(minute.back());
    const PixelImage masked = picture(noteFrame);
    ASSERT_EQ(page.width, 1920);
    ASSERT_EQ(masked.width, 1920);
    // A point of the page below the browser's own bars, clear of where the xterm came.
    const int pageX = static_cast<int>(window.frame.x + window.frame.width - 60);
    const int pageY = static_cast<int>(window.frame.y + window.frame.height - 60);
    EXPECT_TRUE(near(page.pixel(pageX, pageY), pageGreen)) << std::hex << page.pixel(pageX, pageY);
    const auto fill = X11ScreenCapture::fillColor & 0xFFFFFF;
    EXPECT_TRUE(near(masked.pixel(pageX, pageY), fill)) << std::hex << masked.pixel(pageX, pageY);
    const auto term = shownWindow([&](const DesktopWindow& shown) { return shown.id == notes.id; }).frame;
    EXPECT_TRUE(near(masked.pixel(static_cast<int>(term.x + 20), static_cast<int>(term.y + 150)), 0xFFFFFF));
}

// The helper's log (standard error, where no journal runs), read as it comes so that the helper
// never waits to write.
class LoggedBrowserRecordingTest : public BrowserRecordingTest {
protected:
    bool readLog()
    {
        while (const auto line = first->readLine(std::chrono::milliseconds(20)))
            log += *line + "\n";
        return true;
    }
    std::size_t logged(const std::string& text)
    {
        readLog();
        std::size_t count = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // The helper's page-address reader: the process of the installed program.
    std::optional<pid_t> readerProcess() const
    {
        const auto program = fs::canonical(installation.helperBundle() / "bin" / "quorvel-atspi-reader");
        for (const auto& process : ProcessTable::processes(::getuid()))
            if (process.executable == program)
                return process.pid;
        return std::nullopt;
    }

    std::string log;
};

// The page-address reader killed, then stopped, while the browser is in front: the log says what
// became of it and that another one took its place, the read goes to that one, so the tick that
// found it gone is recorded, and the tick whose time came while a read waited for the stopped one
// is counted; nothing blames the browser.
TEST_P(LoggedBrowserRecordingTest, TheReaderKilledOrStoppedIsSaidAsItIsAndCostsNoTickBeyondItsWait)
{
    if (fs::exists("/run/systemd/journal/socket"))
        GTEST_SKIP() << "the journal runs on this machine and takes the log";
    const RealBrowser browser(desktop, GetParam(), server.url("/quarterly.html"));
    const auto ofBrowser = [&](const DesktopWindow& shown) {
        return shown.pid == browser.pid() && shown.frame.width > 400 && shown.title
            && shown.title->find("Quorvel page") != std::string::npos;
    };
    ASSERT_TRUE(test::waitUntil([&] { return shownWindow(ofBrowser).id != 0; }, 120s)) << "the browser shows no page";
    first = startHelper(true);
    std::vector<BrowserFrame> rows;
    const auto ofPage = [](const BrowserFrame& row) { return row.host == "127.0.0.1"; };
    const auto pageFramesSince = [&](std::int64_t since) {
        rows = browserFrames(storeFile);
        return std::count_if(rows.begin(), rows.end(), [&](const BrowserFrame& row) { return ofPage(row) && row.capturedAt >= since; });
    };
    ASSERT_TRUE(test::waitUntil([&] { return readLog() && pageFramesSince(0) >= 2; }, 150s)) << log;
    const auto now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };

    // Killed between two ticks: the next read finds it gone and goes to another one.
    const auto killed = readerProcess();
    ASSERT_TRUE(killed);
    const std::int64_t killedAt = now();
    ::kill(*killed, SIGKILL);
    ASSERT_TRUE(test::waitUntil([&] { return pageFramesSince(killedAt) >= 3 && logged("is started again") == 1; }, 60s)) << log;
    EXPECT_EQ(logged("The page-address reader (pid " + std::to_string(*killed) + ") ended with signal 9 (SIGKILL)"), 1u) << log;
    std::vector<std::int64_t> times;
    for (const auto& row : rows)
        if (row.capturedAt >= killedAt - 2 * tickSeconds)
            times.push_back(row.capturedAt);
    for (std::size_t index = 1; index < times.size(); ++index)
        EXPECT_LT(times[index] - times[index - 1], 2 * tickSeconds - 1) << "a tick went by at " << times[index];

    // Stopped: it is ended once a read waited for it past its limit, the read goes to another one,
    // and the tick whose time came meanwhile is counted.
    const auto stopped = readerProcess();
    ASSERT_TRUE(stopped);
    ASSERT_NE(stopped, killed);
    const std::int64_t stoppedAt = now();
    ::kill(*stopped, SIGSTOP);
    const std::string skipped = " went unrecorded while the tick before took ";
    ASSERT_TRUE(test::waitUntil([&] { return logged(skipped) == 1 && pageFramesSince(stoppedAt) >= 3; }, 60s)) << log;
    EXPECT_EQ(logged("The page-address reader (pid " + std::to_string(*stopped) + ") did not answer within 6.3 s; it is ended"), 1u)
        << log;
    EXPECT_EQ(logged("is started again"), 2u) << log;
    // "1 tick went unrecorded while the tick before took 7.4 s (7.3 s of it reading page addresses)"
    std::smatch said;
    const std::regex counted("(\\d+) ticks? went unrecorded while the tick before took (\\d+\\.\\d) s \\((\\d+\\.\\d) s of "
                             "it reading page addresses\\)");
    ASSERT_TRUE(std::regex_search(log, said, counted)) << log;
    const int ticks = std::stoi(said[1]);
    const double took = std::stod(said[2]);
    EXPECT_GE(std::stod(said[3]), 6.3) << said[0];
    EXPECT_GE(ticks, 1);
    EXPECT_TRUE(ticks == static_cast<int>(took / tickSeconds) || ticks == static_cast<int>((took + 0.1) / tickSeconds)) << said[0];
    EXPECT_EQ(logged("No frames are recorded while"), 0u) << log;
    EXPECT_EQ(logged("has no active window"), 0u) << log;

    first->signal(SIGTERM);
    readLog();
    log += first->readToEnd(60s);
    EXPECT_EQ(first->wait(60s), 0);
}

INSTANTIATE_TEST_SUITE_P(Browsers, LoggedBrowserRecordingTest, testing::Values(RealBrowser::Kind::firefox),
    [](const testing::TestParamInfo<RealBrowser::Kind>& info) { return RealBrowser::name(info.param); });

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserRecordingTest, testing::Values(RealBrowser::Kind::firefox, RealBrowser::Kind::chromium),
    [](const testing::TestParamInfo<RealBrowser::Kind>& info) { return RealBrowser::name(info.param); });

} // namespace
} // namespace quorvel
