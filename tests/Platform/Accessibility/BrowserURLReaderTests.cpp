#include "Platform/Accessibility/BrowserURLReader.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ProcessState.hpp"
#include "tests/support/RealBrowser.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <thread>

namespace quorvel {
namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::Optional;

// An application on the session's accessibility bus whose tree has the shape given as JSON (see
// tests/support/atspi-tree/atspi_tree.py).
class TreeApplication {
public:
    explicit TreeApplication(const json& shape)
        : process_({ { "/usr/bin/python3", test::sourcePath("tests/support/atspi-tree/atspi_tree.py").string(), shape.dump() },
            {}, false, true })
    {
        const auto line = process_.readLine(std::chrono::seconds(30));
        if (line != "ready")
            throw std::runtime_error("the accessibility test application did not start");
    }

    std::int32_t pid() const { return process_.pid(); }

private:
    test::Subprocess process_;
};

json window(const json& tree, bool active = false, json frame = json::array({ 10, 20, 800, 600 }))
{
    return { { "frame", frame }, { "active", active }, { "tree", tree } };
}

json document(const std::string& url, bool showing = true)
{
    return { { "role", "document-web" }, { "url", url }, { "showing", showing } };
}

json hiddenDocument(const std::string& uri)
{
    return { { "role", "document-web" }, { "uri", uri } };
}

std::shared_ptr<BrowserURLReader> makeReader(BrowserURLReaderLimits limits = {})
{
    return makeAtspiBrowserURLReader(test::builtProgram("quorvel-atspi-reader"), limits);
}

// On a session bus of the test's own, where the applications and the reader meet: the switch the
// reader turns on would otherwise turn accessibility on in the programs of every test that shares
// the run's session bus.
class BrowserURLReaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reader->requestTrust()) << "accessibility could not be switched on"; }

    test::PrivateBus bus;
    test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
    std::shared_ptr<BrowserURLReader> reader = makeReader();
};

TEST_F(BrowserURLReaderTest, ReadsTheActiveWindowsFrameAndPageAddress)
{
    TreeApplication app(json { { "windows",
        { window({ { "children", { document("https://one.example/") } } }),
            window({ { "leaves", 3 }, { "children", { document("https://two.example/a?b=c") } } }, true,
                { 100, 50, 1200, 900 }) } } });
    const auto front = reader->focusedWindow(app.pid()).window;
    ASSERT_TRUE(front);
    EXPECT_EQ(front->frame, (Rect { 100, 50, 1200, 900 }));
    EXPECT_THAT(front->pageURLs, Optional(ElementsAre("https://two.example/a?b=c")));
    EXPECT_TRUE(reader->isTrusted());
    EXPECT_EQ(reader->focusedWindow(999999), FocusedWindowRead {});
}

// With time enough, the element and level limits decide; with too little time, nothing is read.
TEST_F(BrowserURLReaderTest, APageAddressCountsOnlyWhenTheWholeTreeWasReadWithinTheLimits)
{
    const std::chrono::milliseconds ample(60000);
    const auto patient = makeReader({ std::chrono::milliseconds(5000), ample, ample });
    const json chain11 = { { "chain", 11 }, { "children", { document("https://deep.example/") } } };
    const json chain12 = { { "chain", 12 }, { "children", { { { "role", "panel" }, { "leaves", 1 } } } } };
    TreeApplication app(json { { "windows",
        {
            window({ { "children", { document("https://a.example/"), document("https://b.example/") } } }),
            window({ { "children", { { { "role", "document-web" } } } } }), // no DocURL
            window({ { "leaves", 498 }, { "children", { document("https://late.example/") } } }), // 500 elements
            window({ { "leaves", 499 }, { "children", { document("https://late.example/") } } }), // 501 elements
            window(chain11), // the web area at level 12
            window(chain12), // a panel at level 12 with a child
            window({ { "children", { document("https://hidden.example/", false), document("https://shown.example/") } } }),
            window({ { "leaves", 2 } }), // no web area at all
            window({ { "children", { hiddenDocument("https://named.example/") } } }), // Chromium's names
        } } });
    const auto windows = patient->windows(app.pid());
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 9U);
    EXPECT_EQ((*windows)[0].frame, (Rect { 10, 20, 800, 600 }));
    EXPECT_THAT((*windows)[0].pageURLs, Optional(ElementsAre("https://a.example/", "https://b.example/")));
    const auto unread = [&](std::size_t index) {
        EXPECT_EQ((*windows)[index].pageURLs, std::nullopt) << index;
        return (*windows)[index].problem;
    };
    EXPECT_EQ(unread(1), PageAddressProblem::noAddress);
    EXPECT_THAT((*windows)[2].pageURLs, Optional(ElementsAre("https://late.example/")));
    EXPECT_EQ(unread(3), PageAddressProblem::tooLarge);
    EXPECT_THAT((*windows)[4].pageURLs, Optional(ElementsAre("https://deep.example/")));
    EXPECT_EQ(unread(5), PageAddressProblem::tooLarge);
    EXPECT_THAT((*windows)[6].pageURLs, Optional(ElementsAre("https://shown.example/")));
    EXPECT_EQ(unread(7), PageAddressProblem::noPage);
    EXPECT_THAT((*windows)[8].pageURLs, Optional(ElementsAre("https://named.example/")));
    EXPECT_EQ(patient->focusedWindow(app.pid()), FocusedWindowRead {}); // no window is active

    const auto hasty = makeReader({ std::chrono::milliseconds(250), std::chrono::milliseconds(1), ample });
    const auto cut = hasty->windows(app.pid());
    ASSERT_TRUE(cut);
    EXPECT_EQ((*cut)[2].pageURLs, std::nullopt);
    EXPECT_EQ((*cut)[2].problem, PageAddressProblem::timeUp);
    EXPECT_EQ(makeReader({ std::chrono::milliseconds(250), ample, std::chrono::milliseconds(1) })->windows(app.pid()),
        std::nullopt);
}

TEST_F(BrowserURLReaderTest, AnApplicationsWindowsAreAllReadOrNone)
{
    const json leaf = { { "leaves", 1 } };
    TreeApplication many(json { { "windows", json::array() } });
    json seventeen = json::array();
    for (int index = 0; index < 17; ++index)
        seventeen.push_back(window(leaf));
    TreeApplication tooMany(json { { "windows", seventeen } });
    TreeApplication frameless(json { { "windows", { window(leaf), window(leaf, true, nullptr) } } });

    EXPECT_THAT(reader->windows(many.pid()), Optional(testing::IsEmpty()));
    EXPECT_EQ(reader->windows(tooMany.pid()), std::nullopt);
    EXPECT_EQ(reader->windows(frameless.pid()), std::nullopt);
    EXPECT_EQ(reader->focusedWindow(frameless.pid()), FocusedWindowRead {});
}

// The reader's processes that this process started.
std::vector<pid_t> readerProcesses()
{
    return test::childProcesses(std::filesystem::canonical(test::builtProgram("quorvel-atspi-reader")));
}

// A reader's process that stops answering is ended after the time its reads may take, and one
// that ended is told with its signal; either way the read goes to one started in its place. One
// that cannot start says why.
TEST_F(BrowserURLReaderTest, AReaderProcessThatStopsAnsweringOrEndsIsReplacedForTheSameRead)
{
    TreeApplication app(json { { "windows", { window({ { "children", { document("https://one.example/") } } }, true) } } });
    const auto readsThePage = [&] {
        const auto front = reader->focusedWindow(app.pid());
        return front.window && front.window->pageURLs == std::vector<std::string> { "https://one.example/" }
            && !front.readerFailure;
    };
    test::LogRecorder log;
    ASSERT_TRUE(readsThePage());
    auto processes = readerProcesses();
    ASSERT_EQ(processes.size(), 1u);
    ::kill(processes[0], SIGSTOP);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(readsThePage());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
    EXPECT_EQ(log.messagesContaining("The page-address reader (pid " + std::to_string(processes[0])
                  + ") did not answer within 6.3 s; it is ended").size(), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return (processes = readerProcesses()).size() == 1; }))
        << "the stopped process was ended, another one runs";
    EXPECT_EQ(log.messagesContaining("The page-address reader is started again (pid " + std::to_string(processes[0]) + ")").size(), 1u);

    ::kill(processes[0], SIGKILL);
    const std::string ended = "The page-address reader (pid " + std::to_string(processes[0]) + ") ended with signal 9 (SIGKILL)";
    EXPECT_TRUE(test::waitUntil([&] { return !log.messagesContaining(ended).empty(); })) << "said as it ends";
    EXPECT_TRUE(readsThePage()) << "the read that finds it gone goes to another one";
    EXPECT_EQ(log.messagesContaining(ended).size(), 1u);
    EXPECT_EQ(log.messagesContaining("The page-address reader is started again").size(), 2u);
    EXPECT_TRUE(log.messagesContaining("did not answer").size() == 1u);

    const auto broken = makeAtspiBrowserURLReader("/bin/false");
    const auto failed = broken->focusedWindow(app.pid());
    EXPECT_EQ(failed.window, std::nullopt);
    EXPECT_EQ(failed.readerFailure, "the page-address reader ended before it was ready, with exit status 1");
    EXPECT_EQ(broken->focusedWindow(app.pid()).readerFailure,
        "the page-address reader ended before it was ready, with exit status 1") << "not started again at once";
    EXPECT_EQ(log.messagesContaining("The page-address reader ended before it was ready").size(), 1u) << "said once";
}

// As Chromium does: the window's tree is left out until the application's attributes are asked
// for, as screen readers do when they start.
TEST_F(BrowserURLReaderTest, AnApplicationAskedToExposeItsTreeShowsItsPage)
{
    TreeApplication app(json { { "hiddenUntilAsked", true },
        { "windows", { window({ { "children", { hiddenDocument("https://hidden.example/") } } }, true) } } });
    const auto before = reader->focusedWindow(app.pid()).window;
    ASSERT_TRUE(before);
    EXPECT_EQ(before->pageURLs, std::nullopt);
    EXPECT_EQ(before->problem, PageAddressProblem::hiddenTree);

    EXPECT_TRUE(reader->exposeTree(app.pid()));
    EXPECT_FALSE(reader->exposeTree(999999));
    const auto after = reader->focusedWindow(app.pid()).window;
    ASSERT_TRUE(after);
    EXPECT_THAT(after->pageURLs, Optional(ElementsAre("https://hidden.example/")));
}

// Another loop of the process iterating the default GLib main context, as Qt's does on the
// helper's main thread.
class DefaultContextLoop {
public:
    DefaultContextLoop()
        : loop_(g_main_loop_new(nullptr, FALSE))
        , thread_([this] { g_main_loop_run(loop_); })
    {
    }
    ~DefaultContextLoop()
    {
        g_main_loop_quit(loop_);
        g_main_context_wakeup(nullptr);
        thread_.join();
        g_main_loop_unref(loop_);
    }

private:
    GMainLoop* loop_;
    std::thread thread_;
};

class RealBrowserURLReaderTest : public BrowserURLReaderTest,
                                 public testing::WithParamInterface<test::RealBrowser::Kind> {
};

// A real browser with a fresh profile on a desktop of its own, started after accessibility was
// switched on, showing a page of a loopback server, read with the shipped limits while another
// loop of the process iterates the default GLib context. A browser that is busy for longer than
// a request may take (a collection of its memory on a loaded machine, say) is not read that time;
// a loop that took the replies meant for the reads left most reads without an address.
TEST_P(RealBrowserURLReaderTest, ABrowserShowsItsPageAddressAndFrameWhileAnotherLoopIteratesTheDefaultContext)
{
    test::LoopbackHttpServer server;
    server.setHandler([](const test::LoopbackHttpServer::Request&) {
        auto page = test::LoopbackHttpServer::Response::text(200, "<html><head><title>Quorvel test page</title></head><body><p>Hello</p></body></html>");
        page.headers = { { "Content-Type", "text/html; charset=utf-8" } };
        return page;
    });
    const std::string url = server.url("/work/page.html");
    const DefaultContextLoop otherLoop;

    test::XvfbDesktop desktop;
    const test::RealBrowser browser(desktop, GetParam(), url);
    // A browser starting on a busy machine can take a minute to join the accessibility bus, and
    // Firefox shows about:blank for a moment before the page it was started on.
    const std::vector<std::string> page { url };
    std::optional<AccessibilityWindow> front;
    const auto showsThePage = [&] {
        reader->exposeTree(browser.pid());
        front = reader->focusedWindow(browser.pid()).window;
        return front && front->pageURLs == page;
    };
    ASSERT_TRUE(test::waitUntil(showsThePage, std::chrono::seconds(150))) << "no page address from the browser";
    EXPECT_GT(front->frame.width, 100);
    EXPECT_GT(front->frame.height, 100);

    int frontReads = 0;
    int windowReads = 0;
    std::string problems;
    const auto noteProblem = [&](const std::optional<PageAddressProblem>& problem) {
        problems += (problem ? describe(*problem) : "no window") + "; ";
    };
    constexpr int reads = 30;
    for (int read = 0; read < reads; ++read) {
        front = reader->focusedWindow(browser.pid()).window;
        if (front && front->pageURLs == page)
            ++frontReads;
        else
            noteProblem(front ? front->problem : std::nullopt);
        const auto windows = reader->windows(browser.pid());
        const auto shown = windows ? std::find_if(windows->begin(), windows->end(),
                                         [&](const AccessibilityWindow& window) { return window.pageURLs == page; })
                                   : std::vector<AccessibilityWindow>::const_iterator {};
        if (windows && shown != windows->end())
            ++windowReads;
        else
            problems += "the windows without the page; ";
    }
    EXPECT_GE(frontReads, reads - 3) << problems;
    EXPECT_GE(windowReads, reads - 3) << problems;
}

INSTANTIATE_TEST_SUITE_P(Browsers, RealBrowserURLReaderTest,
    testing::Values(test::RealBrowser::Kind::firefox, test::RealBrowser::Kind::chromium),
    [](const testing::TestParamInfo<test::RealBrowser::Kind>& info) { return test::RealBrowser::name(info.param); });

} // namespace
} // namespace quorvel
