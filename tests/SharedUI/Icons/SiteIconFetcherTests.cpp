#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "SharedUI/Icons/IconDecoder.hpp"
#include "SharedUI/Icons/SiteIconFetcher.hpp"
#include "IconSamples.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestCertificateAuthority.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using test::LoopbackHttpServer;
using Response = LoopbackHttpServer::Response;
using testing::ElementsAre;

std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Response html(const std::string& head)
{
    Response response = Response::text(200, "<html><head>" + head + "</head><body>hello</body></html>");
    response.headers = { { "Content-Type", "text/html" } };
    return response;
}

Response image(const Bytes& bytes)
{
    Response response;
    response.headers = { { "Content-Type", "image/png" } };
    response.body = textOf(bytes);
    return response;
}

// Web sites on one HTTPS loopback server: every name under example.com, example.org and
// blocked.net reaches it on port 443, with a certificate of the test's own authority. Each site
// answers the paths it was given and 404 to the rest.
class SiteIconFetcherTest : public testing::Test {
protected:
    SiteIconFetcherTest()
    {
        settings.app->set("blockedDomains", std::vector<std::string> { "blocked.net" });
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            std::lock_guard lock(mutex);
            const auto found = pages.find(request.header("Host").value_or("") + request.target);
            return found != pages.end() ? found->second : Response::text(404, "none");
        });
    }

    void serve(const std::string& host, const std::string& path, Response response)
    {
        std::lock_guard lock(mutex);
        pages[host + path] = std::move(response);
    }

    // The rows of these hosts, made as the recorder makes them when they are new.
    std::map<std::int64_t, HostRecord> hosts(const std::vector<std::string>& names)
    {
        FrameDatabase frames(settings.root / "support" / "quorvel.sqlite", [](const std::string&) { return std::nullopt; });
        FrameDatabase::Frame frame;
        frame.capturedAt = Date(1000);
        frame.segmentPath = "/segments/a.mp4";
        frame.hosts = names;
        frames.insertFrame(frame);
        std::set<std::int64_t> ids;
        for (std::int64_t id = 1; id <= 100; ++id)
            ids.insert(id);
        auto records = store->hosts(ids);
        std::erase_if(records, [&](const auto& entry) { return std::ranges::find(names, entry.second.name) == names.end(); });
        return records;
    }

    static HostRecord named(const std::map<std::int64_t, HostRecord>& records, const std::string& name)
    {
        const auto found = std::ranges::find_if(records, [&](const auto& entry) { return entry.second.name == name; });
        return found != records.end() ? found->second : HostRecord {};
    }

    std::shared_ptr<SiteIconFetcher> fetcher(std::shared_ptr<ContextStore> withStore)
    {
        return std::make_shared<SiteIconFetcher>(Runtime::shared().executor(),
            SiteIconFetcher::Sources {
                .store = std::move(withStore),
                .http = client,
                .standard = settings.app,
                .notifications = notifications,
                .resolve = [this](const std::string&) {
                    std::lock_guard lock(mutex);
                    return siteAddresses;
                },
                .isOffline = [this] { return offline.load(); },
                .now = [] { return Date(2'000'000); },
            });
    }

    // Fetches the icons of the hosts and waits until every one is done with.
    std::map<std::int64_t, HostRecord> fetch(const std::map<std::int64_t, HostRecord>& records)
    {
        fetchWith->fetchIcons(records);
        EXPECT_TRUE(test::waitUntil([&] { return fetchWith->pendingCount() == 0; }, std::chrono::seconds(30)));
        std::set<std::int64_t> ids;
        for (const auto& entry : records)
            ids.insert(entry.first);
        return store->hosts(ids);
    }

    std::vector<std::string> requested()
    {
        std::vector<std::string> targets;
        for (const auto& request : server.requests())
            targets.push_back(request.header("Host").value_or("") + request.target);
        return targets;
    }

    // The colour at the centre of a stored icon.
    static QColor centreOf(const HostRecord& record)
    {
        const auto picture = IconDecoder::image(record.icon.value_or(Bytes {}));
        return picture ? picture->pixelColor(32, 32) : QColor();
    }

    test::SettingsFixture settings;
    std::shared_ptr<ContextStore> store = ContextStore::open(settings.root / "support" / "quorvel.sqlite",
        [](const std::string&) { return std::nullopt; }, { settings.center, settings.app });
    test::TestCertificateAuthority authority { settings.root / "authority.pem" };
    LoopbackHttpServer server { authority.issue({ "example.com", "*.example.com", "*.example.org", "*.blocked.net" }) };
    std::shared_ptr<HttpClient> client = std::make_shared<CurlHttpClient>(CurlHttpClient::Options {
        authority.file(), { ":443:127.0.0.1:" + std::to_string(server.port()) } });
    std::shared_ptr<NotificationCenter> notifications = NotificationCenter::make();
    std::atomic<int> notices { 0 };
    NotificationObserver observer = notifications->addObserver(
        SiteIconFetcher::didSaveIconNotification, std::nullopt, [this](const Notification&) { ++notices; });
    std::atomic<bool> offline { false };
    std::mutex mutex;
    std::map<std::string, Response> pages;
    std::vector<std::string> siteAddresses { "127.0.0.1" }; // an intranet site unless a test says otherwise
    std::shared_ptr<SiteIconFetcher> fetchWith = fetcher(store);
};

TEST_F(SiteIconFetcherTest, StoresTheLinkedIconNearestToSixtyFourEnlargedAndAnnouncesIt)
{
    serve("www.example.com", "/",
        html(R"(<link rel="apple-touch-icon" href="/touch.png"><link rel="icon" sizes="32x32" href="/i32.png">)"));
    serve("www.example.com", "/i32.png", image(test::pngOf(test::filledImage(32, 32, Qt::red))));
    serve("www.example.com", "/touch.png", image(test::pngOf(test::filledImage(180, 180, Qt::blue))));

    const auto stored = named(fetch(hosts({ "www.example.com" })), "www.example.com");
    EXPECT_EQ(centreOf(stored), QColor(Qt::red));
    const auto picture = IconDecoder::image(*stored.icon);
    EXPECT_EQ(picture->size(), QSize(64, 64));
    EXPECT_EQ(stored.iconCheckedAt, Date(2'000'000));
    EXPECT_THAT(requested(), ElementsAre("www.example.com/", "www.example.com/i32.png"));
    EXPECT_EQ(notices.load(), 1);
}

TEST_F(SiteIconFetcherTest, AnSvgOnlyPageFallsBackToTheIcoFileAndItsFrameNearestToSixtyFour)
{
    serve("svg.example.com", "/", html(R"(<link rel="icon" href="/icon.svg">)"));
    serve("svg.example.com", "/favicon.ico",
        image(test::icoOf({ test::filledImage(16, 16, Qt::red), test::filledImage(48, 48, Qt::green),
            test::filledImage(32, 32, Qt::blue) })));

    const auto stored = named(fetch(hosts({ "svg.example.com" })), "svg.example.com");
    EXPECT_EQ(centreOf(stored), QColor(Qt::green));
    EXPECT_THAT(requested(), ElementsAre("svg.example.com/", "svg.example.com/favicon.ico"));
}

TEST_F(SiteIconFetcherTest, AnIconOverOneMebibyteIsSkippedAndAPageIsReadOnlyThroughItsHead)
{
    Response huge = image(test::pngOf(test::filledImage(16, 16, Qt::red)));
    huge.body += std::string(SiteIconFetcher::imageLimit, ' ');
    // The second link lies behind the head: never seen.
    Response page = html(R"(<link rel="icon" sizes="64x64" href="/huge.png"><link rel="icon" href="/small.png">)");
    page.body += R"(<link rel="icon" sizes="64x64" href="/late.png">)";
    serve("www.example.org", "/", page);
    serve("www.example.org", "/huge.png", huge);
    serve("www.example.org", "/small.png", image(test::pngOf(test::filledImage(16, 16, Qt::blue))));
    serve("www.example.org", "/late.png", image(test::pngOf(test::filledImage(16, 16, Qt::white))));

    EXPECT_EQ(centreOf(named(fetch(hosts({ "www.example.org" })), "www.example.org")), QColor(Qt::blue));
    EXPECT_THAT(requested(), ElementsAre("www.example.org/", "www.example.org/huge.png", "www.example.org/small.png"));

    // Without "</head>", only the first 256 KiB of a page count.
    Response long_page = Response::text(200, "<html><head>" + std::string(SiteIconFetcher::pageLimit, ' ')
            + R"(<link rel="icon" href="/late.png"></head></html>)");
    serve("long.example.org", "/", long_page);
    serve("long.example.org", "/favicon.ico", image(test::pngOf(test::filledImage(16, 16, Qt::red))));
    EXPECT_EQ(centreOf(named(fetch(hosts({ "long.example.org" })), "long.example.org")), QColor(Qt::red));
}

TEST_F(SiteIconFetcherTest, OnlyRedirectsToUnblockedHttpsSitesAreFollowedAndAtMostTen)
{
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string host;
        std::string location;
        bool followed;
    };
    const std::vector<Case> cases {
        { "moved.example.com", "https://www.example.org/home", true },
        { "plain.example.com", "http://www.example.org/home", false },
        { "blocked.example.com", "https://www.blocked.net/home", false },
        { "address.example.com", "https://127.0.0.1:" + port + "/home", false },
        { "local.example.com", "https://printer.local/home", false },
    };
    serve("www.example.org", "/home", html(R"(<link rel="icon" href="https://www.example.org/i.png">)"));
    serve("www.example.org", "/i.png", image(test::pngOf(test::filledImage(16, 16, Qt::blue))));
    serve("www.blocked.net", "/home", html(R"(<link rel="icon" href="https://www.example.org/i.png">)"));
    std::vector<std::string> names;
    for (const Case& c : cases) {
        serve(c.host, "/", Response::redirect(302, c.location, ""));
        serve(c.host, "/favicon.ico", image(test::pngOf(test::filledImage(16, 16, Qt::red))));
        names.push_back(c.host);
    }
    const auto stored = fetch(hosts(names));
    for (const Case& c : cases)
        EXPECT_EQ(centreOf(named(stored, c.host)), QColor(c.followed ? Qt::blue : Qt::red)) << c.host;
    for (const std::string& target : requested())
        EXPECT_FALSE(target.starts_with("www.blocked.net")) << target;

    // A loop ends after ten redirects, eleven requests of the page in all.
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        return request.target == "/favicon.ico" ? Response::text(404, "none")
                                                 : Response::redirect(301, "/again" + request.target, "");
    });
    const auto before = server.requestCount();
    const auto looped = named(fetch(hosts({ "loop.example.com" })), "loop.example.com");
    EXPECT_FALSE(looped.icon.has_value());
    EXPECT_TRUE(looped.iconCheckedAt.has_value());
    EXPECT_EQ(server.requestCount() - before, 11u + 1u);
}

TEST_F(SiteIconFetcherTest, ASiteOnTheInternetNeverReachesAnAddressOfThisComputer)
{
    siteAddresses = { "93.184.216.34", "2606:2800:220:1:248:1893:25c8:1946" };
    serve("www.example.com", "/favicon.ico", image(test::pngOf(test::filledImage(16, 16, Qt::red))));

    const auto stored = named(fetch(hosts({ "www.example.com" })), "www.example.com");
    EXPECT_FALSE(stored.icon.has_value());
    EXPECT_TRUE(stored.iconCheckedAt.has_value());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(notices.load(), 0);
}

TEST_F(SiteIconFetcherTest, AtMostFourHostsAreFetchedAtOnceAndEachOnlyOnceAWeek)
{
    // The first pages are answered once as many requests as may run at once have come in, so a
    // busy machine cannot end one fetch before the last of them starts.
    std::promise<void> allRunning;
    const std::shared_future<void> answers = allRunning.get_future().share();
    const std::jthread release([&] {
        server.waitForRequests(SiteIconFetcher::maximumRunning);
        allRunning.set_value();
    });
    std::vector<std::string> names;
    for (int site = 1; site <= 10; ++site) {
        const std::string host = "site" + std::to_string(site) + ".example.com";
        Response slow = Response::text(404, "none");
        slow.heldUntil = answers;
        serve(host, "/", slow);
        serve(host, "/favicon.ico", image(test::pngOf(test::filledImage(16, 16, Qt::red))));
        names.push_back(host);
    }
    const auto records = hosts(names);
    fetchWith->fetchIcons(records);
    fetchWith->fetchIcons(records); // queued once
    const auto stored = fetch(records);
    EXPECT_EQ(server.mostRequestsAtOnce(), SiteIconFetcher::maximumRunning);
    EXPECT_EQ(server.requestCount(), 20u);
    EXPECT_EQ(notices.load(), 10);
    for (const auto& [id, record] : stored)
        EXPECT_TRUE(record.icon.has_value()) << record.name;

    // Hosts with an icon, or checked within the week, are not even queued; nor are blocked ones.
    auto checked = hosts({ "fresh.example.com", "www.blocked.net" });
    for (auto& [id, record] : checked)
        if (record.name == "fresh.example.com")
            record.iconCheckedAt = Date(2'000'000 - 3600);
    fetchWith->fetchIcons(checked);
    fetchWith->fetchIcons(stored);
    EXPECT_EQ(fetchWith->pendingCount(), 0u);
}

TEST_F(SiteIconFetcherTest, OfflineNothingIsStoredAndTheHostIsTriedAgainAtOnce)
{
    // Connections that end without an answer, while the machine has no route out.
    serve("www.example.com", "/", Response::dropped());
    serve("www.example.com", "/favicon.ico", Response::dropped());
    const auto records = hosts({ "www.example.com" });
    offline = true;
    EXPECT_EQ(fetch(records), records);
    EXPECT_THAT(requested(), ElementsAre("www.example.com/")); // the first failure ends the fetch

    offline = false;
    serve("www.example.com", "/favicon.ico", image(test::pngOf(test::filledImage(16, 16, Qt::red))));
    EXPECT_EQ(centreOf(named(fetch(records), "www.example.com")), QColor(Qt::red));

    // Online, a connection that ends without an answer is just a site without an icon.
    serve("www.example.org", "/favicon.ico", Response::dropped());
    const auto other = named(fetch(hosts({ "www.example.org" })), "www.example.org");
    EXPECT_FALSE(other.icon.has_value());
    EXPECT_TRUE(other.iconCheckedAt.has_value());
}

TEST_F(SiteIconFetcherTest, WithoutAStoreNothingIsFetched)
{
    fetchWith = fetcher(nullptr);
    fetch(hosts({ "www.example.com" }));
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
} // namespace quorvel
