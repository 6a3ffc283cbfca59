#include "Platform/Accessibility/BrowserURLReader.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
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

class BrowserURLReaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reader->requestTrust()) << "accessibility could not be switched on"; }

    std::shared_ptr<BrowserURLReader> reader = makeAtspiBrowserURLReader();
};

TEST_F(BrowserURLReaderTest, ReadsTheActiveWindowsFrameAndPageAddress)
{
    TreeApplication app(json { { "windows",
        { window({ { "children", { document("https://one.example/") } } }),
            window({ { "leaves", 3 }, { "children", { document("https://two.example/a?b=c") } } }, true,
                { 100, 50, 1200, 900 }) } } });
    const auto front = reader->focusedWindow(app.pid());
    ASSERT_TRUE(front);
    EXPECT_EQ(front->frame, (Rect { 100, 50, 1200, 900 }));
    EXPECT_THAT(front->pageURLs, Optional(ElementsAre("https://two.example/a?b=c")));
    EXPECT_TRUE(reader->isTrusted());
    EXPECT_FALSE(reader->focusedWindow(999999));
}

// With time enough, the element and level limits decide; with too little time, nothing is read.
TEST_F(BrowserURLReaderTest, APageAddressCountsOnlyWhenTheWholeTreeWasReadWithinTheLimits)
{
    const std::chrono::milliseconds ample(60000);
    const auto patient = makeAtspiBrowserURLReader({ std::chrono::milliseconds(5000), ample, ample });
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
        } } });
    const auto windows = patient->windows(app.pid());
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 8U);
    EXPECT_EQ((*windows)[0].frame, (Rect { 10, 20, 800, 600 }));
    EXPECT_THAT((*windows)[0].pageURLs, Optional(ElementsAre("https://a.example/", "https://b.example/")));
    EXPECT_EQ((*windows)[1].pageURLs, std::nullopt);
    EXPECT_THAT((*windows)[2].pageURLs, Optional(ElementsAre("https://late.example/")));
    EXPECT_EQ((*windows)[3].pageURLs, std::nullopt);
    EXPECT_THAT((*windows)[4].pageURLs, Optional(ElementsAre("https://deep.example/")));
    EXPECT_EQ((*windows)[5].pageURLs, std::nullopt);
    EXPECT_THAT((*windows)[6].pageURLs, Optional(ElementsAre("https://shown.example/")));
    EXPECT_EQ((*windows)[7].pageURLs, std::nullopt);
    EXPECT_FALSE(patient->focusedWindow(app.pid())); // no window is active

    const auto hasty = makeAtspiBrowserURLReader({ std::chrono::milliseconds(250), std::chrono::milliseconds(1), ample });
    const auto cut = hasty->windows(app.pid());
    ASSERT_TRUE(cut);
    EXPECT_EQ((*cut)[2].pageURLs, std::nullopt);
    EXPECT_EQ(makeAtspiBrowserURLReader({ std::chrono::milliseconds(250), ample, std::chrono::milliseconds(1) })->windows(app.pid()),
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
    EXPECT_EQ(reader->focusedWindow(frameless.pid()), std::nullopt);
}

// firefox-esr with a fresh profile on a desktop of its own, started after accessibility was
// switched on, showing a page of a loopback server.
TEST_F(BrowserURLReaderTest, FirefoxShowsItsPageAddressAndFrame)
{
    test::TemporaryDirectory profile;
    std::ofstream(profile / "user.js") << R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("app.update.enabled", false);
)";
    test::LoopbackHttpServer server;
    server.setHandler([](const test::LoopbackHttpServer::Request&) {
        auto page = test::LoopbackHttpServer::Response::text(200, "<html><head><title>Quorvel test page</title></head><body><p>Hello</p></body></html>");
        page.headers = { { "Content-Type", "text/html; charset=utf-8" } };
        return page;
    });
    const std::string url = server.url("/work/page.html");

    test::XvfbDesktop desktop;
    auto firefox = desktop.start({ "/usr/bin/firefox-esr", "-profile", profile.path().string(), "-no-remote", url },
        { { "MOZ_CRASHREPORTER_DISABLE", "1" }, { "GSETTINGS_BACKEND", "memory" } });
    // A browser starting on a busy machine can take a minute to join the accessibility bus, and
    // each of the few hundred questions its tree takes is a round trip to it: the reader gets
    // time enough for them.
    const std::chrono::milliseconds ample(60000);
    const auto patient = makeAtspiBrowserURLReader({ std::chrono::milliseconds(5000), ample, ample });
    std::optional<AccessibilityWindow> front;
    bool read = false;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
         !read && std::chrono::steady_clock::now() < deadline;) {
        front = patient->focusedWindow(firefox->pid());
        read = front && front->pageURLs;
        if (!read)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(read) << "no page address from firefox";
    EXPECT_THAT(front->pageURLs, Optional(ElementsAre(url)));
    EXPECT_GT(front->frame.width, 100);
    EXPECT_GT(front->frame.height, 100);
}

} // namespace
} // namespace quorvel
