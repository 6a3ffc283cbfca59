#include "CapturePolicy/CaptureDecision.hpp"
#include "CapturePolicy/SiteIconRules.hpp"

#include "Foundation/Url.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Urls = std::optional<std::vector<std::string>>;
using PageHostsKind = CaptureDecision::PageHosts::Kind;

const std::string chrome = "com.google.Chrome";
const Urls noUrls = std::vector<std::string> {};

TEST(CaptureBlocklist, KeepsRawAndNormalisedForms)
{
    const CaptureBlocklist blocklist({ "Com.Example.Chat", "com.example.CHAT" }, { "Example.com.", "*.bad.example" });
    EXPECT_EQ(blocklist.appBundleIDs, std::set<std::string> { "com.example.chat" });
    EXPECT_EQ(blocklist.domains, (std::vector<std::string> { "*.bad.example", "example.com", "example.com." }));
    EXPECT_TRUE(blocklist.blocksApp("COM.example.chat"));
    EXPECT_FALSE(blocklist.blocksApp("com.example.chat.extra"));
    EXPECT_FALSE(blocklist.blocksApp(std::nullopt));
    EXPECT_TRUE(blocklist.blocksHost("Mail.Example.com"));
    EXPECT_FALSE(blocklist.blocksHost("badexample.com"));
    EXPECT_FALSE(blocklist.blocksHost("x.bad.example"));
}

TEST(CaptureDecision, PageHostsFirstFailingAddressDecides)
{
    const std::vector<std::string> blocked { "example.com" };
    struct Case {
        Urls urls;
        CaptureDecision::PageHosts expected;
    };
    const std::vector<Case> cases {
        { std::nullopt, { PageHostsKind::unreadable } },
        { noUrls, { PageHostsKind::unreadable } },
        { Urls { { "about:blank" } }, { PageHostsKind::unreadable } },
        { Urls { { "https://b.example.org/x", "http://a.example.org/", "https://b.example.org/y" } },
            { PageHostsKind::hosts, { "a.example.org", "b.example.org", "b.example.org" } } },
        { Urls { { "https://mail.example.com/" } }, { PageHostsKind::blocked } },
        { Urls { { "file:///x", "https://mail.example.com/" } }, { PageHostsKind::unreadable } },
        { Urls { { "https://mail.example.com/", "file:///x" } }, { PageHostsKind::blocked } },
        { Urls { { "https://ok.example.org/", "https://mail.example.com/", "file:///x" } }, { PageHostsKind::blocked } },
        // Hosts sort by their composed form: a decomposed "é" sorts as the precomposed one,
        // after every ASCII host.
        { Urls { { "https://e\xCC\x81.example/", "https://z.example/", "https://a.example/" } },
            { PageHostsKind::hosts, { "a.example", "z.example", "e\xCC\x81.example" } } },
    };
    for (const Case& testCase : cases) {
        const auto result = CaptureDecision::pageHosts(testCase.urls, blocked);
        EXPECT_EQ(result.kind, testCase.expected.kind);
        EXPECT_EQ(result.hosts, testCase.expected.hosts);
    }
}

TEST(CaptureDecision, FrontWindow)
{
    const CaptureBlocklist blocklist({ "com.example.chat", chrome }, { "example.com" });
    const CaptureBlocklist domainsOnly({}, { "example.com" });
    struct Case {
        const char* name;
        std::optional<std::string> bundleID;
        Urls urls;
        const CaptureBlocklist& blocklist;
        FrontDecision expected;
    };
    const std::vector<Case> cases {
        { "blocked app", "com.example.chat", std::nullopt, blocklist, FrontDecision::skip(SkipReason::blockedApp) },
        { "blocked browser, whatever its pages", chrome, Urls { { "https://fine.example.org/" } }, blocklist,
            FrontDecision::skip(SkipReason::blockedApp) },
        { "not a browser, with addresses", "com.example.editor", Urls { { "https://mail.example.com/" } }, blocklist,
            FrontDecision::capture("com.example.editor") },
        { "not a browser, without addresses", "com.example.editor", std::nullopt, blocklist,
            FrontDecision::capture("com.example.editor") },
        { "no identifier", std::nullopt, Urls { { "https://mail.example.com/" } }, blocklist,
            FrontDecision::capture(std::nullopt) },
        { "browser, addresses unread", chrome, std::nullopt, domainsOnly,
            FrontDecision::skip(SkipReason::unreadableURL) },
        { "browser, no addresses", chrome, noUrls, domainsOnly, FrontDecision::skip(SkipReason::unreadableURL) },
        { "browser, blank page", chrome, Urls { { "about:blank" } }, domainsOnly,
            FrontDecision::skip(SkipReason::unreadableURL) },
        { "browser, sorted hosts", chrome,
            Urls { { "https://b.example.org/x", "http://a.example.org/", "https://b.example.org/y" } }, domainsOnly,
            FrontDecision::capture(chrome, { "a.example.org", "b.example.org", "b.example.org" }) },
        { "browser, blocked page", chrome, Urls { { "https://mail.example.com/" } }, domainsOnly,
            FrontDecision::skip(SkipReason::blockedDomain) },
        { "browser, unreadable before blocked", chrome, Urls { { "file:///x", "https://mail.example.com/" } },
            domainsOnly, FrontDecision::skip(SkipReason::unreadableURL) },
        { "browser, blocked before unreadable", chrome, Urls { { "https://mail.example.com/", "file:///x" } },
            domainsOnly, FrontDecision::skip(SkipReason::blockedDomain) },
        { "Linux web app", "crx_abcdefghijklmnop", Urls { { "https://app.example.org/" } }, domainsOnly,
            FrontDecision::capture("crx_abcdefghijklmnop", { "app.example.org" }) },
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(CaptureDecision::front(testCase.bundleID, testCase.urls, testCase.blocklist), testCase.expected)
            << testCase.name;
}

TEST(FrontDecision, SameCaptureOnlyForEqualCaptures)
{
    const auto capture = FrontDecision::capture("com.x", { "a" });
    EXPECT_TRUE(capture.isSameCapture(capture));
    EXPECT_FALSE(capture.isSameCapture(FrontDecision::capture("com.x", { "a", "a" })));
    EXPECT_FALSE(capture.isSameCapture(FrontDecision::capture("com.y", { "a" })));
    EXPECT_FALSE(capture.isSameCapture(FrontDecision::capture(std::nullopt, { "a" })));
    EXPECT_TRUE(FrontDecision::capture(std::nullopt).isSameCapture(FrontDecision::capture(std::nullopt)));
    const auto skip = FrontDecision::skip(SkipReason::blockedApp);
    EXPECT_EQ(skip, FrontDecision::skip(SkipReason::blockedApp));
    EXPECT_FALSE(skip.isSameCapture(skip));
    EXPECT_FALSE(skip.isSameCapture(capture));
    EXPECT_FALSE(capture.isSameCapture(skip));
}

TEST(CaptureDecision, FramesMatchWithinTwoPoints)
{
    const Rect frame { 0, 0, 800, 600 };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(CaptureDecision::framesMatch(frame, { 2, -2, 802, 598 }));
    EXPECT_FALSE(CaptureDecision::framesMatch(frame, { 2.5, 0, 800, 600 }));
    EXPECT_FALSE(CaptureDecision::framesMatch(frame, { 0, 0, 800, 602.5 }));
    // A negative size counts by its extent.
    EXPECT_TRUE(CaptureDecision::framesMatch(frame, { 800, 600, -800, -600 }));
    EXPECT_FALSE(CaptureDecision::framesMatch(frame, { nan, 0, 800, 600 }));
    EXPECT_FALSE(CaptureDecision::framesMatch({ infinity, 0, 1, 1 }, { infinity, 0, 1, 1 }));
}

class ShownBrowserWindows : public testing::Test {
protected:
    static constexpr std::int32_t browserPid = 100;
    const Rect frame { 0, 0, 800, 600 };
    const CaptureBlocklist blocklist { { "com.example.blocked" }, { "example.com" } };

    BrowserScreenWindow screenWindow(std::uint32_t id, Rect windowFrame, bool normalLayer = true,
        std::int32_t pid = browserPid, std::string bundleID = chrome) const
    {
        return { id, pid, bundleID, windowFrame, normalLayer };
    }

    std::set<std::uint32_t> shown(const std::vector<BrowserScreenWindow>& windows,
        const std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>>& accessibility,
        std::optional<FrontWindow> front = std::nullopt) const
    {
        return CaptureDecision::shownBrowserWindows(windows, accessibility, front, blocklist);
    }
};

TEST_F(ShownBrowserWindows, FrontWindowNeedsNoAccessibilityWindows)
{
    const FrontWindow front { browserPid, { 1, 1, 801, 599 } };
    EXPECT_EQ(shown({ screenWindow(1, frame) }, {}, front), std::set<std::uint32_t> { 1 });
    // Outside the normal layer the front test does not apply; the accessibility test decides.
    EXPECT_EQ(shown({ screenWindow(1, frame, false) }, {}, front), std::set<std::uint32_t> {});
    EXPECT_EQ(shown({ screenWindow(1, frame, false) }, { { browserPid, { { frame, Urls { { "https://a.org/" } } } } } },
                  front),
        std::set<std::uint32_t> { 1 });
    // Another process, or another place, is not the front window.
    EXPECT_EQ(shown({ screenWindow(1, frame, true, 200) }, {}, front), std::set<std::uint32_t> {});
    EXPECT_EQ(shown({ screenWindow(1, { 10, 0, 800, 600 }) }, {}, front), std::set<std::uint32_t> {});
}

TEST_F(ShownBrowserWindows, BlockedAppNeverShows)
{
    const FrontWindow front { browserPid, frame };
    const auto blockedWindow = screenWindow(1, frame, true, browserPid, "com.example.blocked");
    EXPECT_EQ(shown({ blockedWindow }, { { browserPid, { { frame, Urls { { "https://a.org/" } } } } } }, front),
        std::set<std::uint32_t> {});
}

TEST_F(ShownBrowserWindows, BackgroundWindowsThroughTheirPages)
{
    const Rect elsewhere { 900, 0, 400, 300 };
    const std::vector<BrowserScreenWindow> windows { screenWindow(1, frame), screenWindow(2, elsewhere),
        screenWindow(3, { 0, 700, 100, 100 }), screenWindow(4, { 50, 50, 10, 10 }, true, 300) };
    const std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>> accessibility {
        { browserPid,
            {
                { frame, Urls { { "https://a.org/", "https://b.org/" } } },
                { elsewhere, Urls { { "https://mail.example.com/" } } },
                { { 0, 700, 100, 100 }, std::nullopt },
            } },
    };
    // 1 has readable pages; 2 a blocked one; 3 unread pages; 4 belongs to a process without
    // accessibility windows.
    EXPECT_EQ(shown(windows, accessibility), std::set<std::uint32_t> { 1 });
    EXPECT_EQ(shown({}, accessibility), std::set<std::uint32_t> {});
}

TEST_F(ShownBrowserWindows, LookalikeWindowsNeedAsManyAccessibilityWindows)
{
    const std::vector<BrowserScreenWindow> twins { screenWindow(1, frame), screenWindow(2, frame) };
    // Two screen windows in one place, one accessibility window: neither can be told apart.
    EXPECT_EQ(
        shown(twins, { { browserPid, { { frame, Urls { { "https://a.org/" } } } } } }), std::set<std::uint32_t> {});
    // Two accessibility windows: their pages are judged together, so one blocked page hides both.
    EXPECT_EQ(
        shown(twins,
            { { browserPid,
                { { frame, Urls { { "https://a.org/" } } }, { frame, Urls { { "https://x.example.com/" } } } } } }),
        std::set<std::uint32_t> {});
    EXPECT_EQ(
        shown(twins,
            { { browserPid, { { frame, Urls { { "https://a.org/" } } }, { frame, Urls { { "https://b.org/" } } } } } }),
        (std::set<std::uint32_t> { 1, 2 }));
    // A matched accessibility window without a page list hides the screen window.
    EXPECT_EQ(shown({ screenWindow(1, frame) },
                  { { browserPid, { { frame, Urls { { "https://a.org/" } } }, { frame, std::nullopt } } } }),
        std::set<std::uint32_t> {});
    // An empty page list is unreadable.
    EXPECT_EQ(shown({ screenWindow(1, frame) }, { { browserPid, { { frame, noUrls } } } }), std::set<std::uint32_t> {});
}

TEST_F(ShownBrowserWindows, NoMatchingAccessibilityFrame)
{
    EXPECT_EQ(shown({ screenWindow(1, frame) },
                  { { browserPid, { { { 5, 0, 800, 600 }, Urls { { "https://a.org/" } } } } } }),
        std::set<std::uint32_t> {});
}

TEST(SiteIconRules, MayFetchIcon)
{
    const CaptureBlocklist none;
    const CaptureBlocklist blocked({}, { "example.com" });
    const auto url = [](std::string_view text) { return *Url::parse(text, Url::Syntax::lenient); };
    EXPECT_FALSE(SiteIconRules::mayFetchIcon(url("http://example.com/favicon.ico"), none));
    EXPECT_TRUE(SiteIconRules::mayFetchIcon(url("https://example.com/favicon.ico"), none));
    EXPECT_FALSE(SiteIconRules::mayFetchIcon(url("https://cdn.example.com/i.png"), blocked));
    EXPECT_FALSE(SiteIconRules::mayFetchIcon(url("https://printer.local/i.png"), none));
    EXPECT_FALSE(SiteIconRules::mayFetchIcon(url("https://10.0.0.1/i.png"), none));
    EXPECT_TRUE(SiteIconRules::mayFetchIcon("example.org", blocked));
    EXPECT_FALSE(SiteIconRules::mayFetchIcon("Mail.Example.com.", blocked));
    EXPECT_FALSE(SiteIconRules::mayFetchIcon("localhost", none));
}

} // namespace
} // namespace quorvel
