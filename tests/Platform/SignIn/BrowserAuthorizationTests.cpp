#include "Platform/SignIn/BrowserAuthorization.hpp"

#include <future>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Http/LoopbackRedirectListener.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/KeepingLauncher.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/StandInBrowser.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

// The outcome of a wait: the address, "cancelled" or "no browser".
std::string outcome(std::future<std::string>& wait)
{
    if (wait.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return "still waiting";
    try {
        return wait.get();
    } catch (const Cancelled&) {
        return "cancelled";
    } catch (const BrowserAuthorizationError&) {
        return "no browser";
    }
}

class BrowserAuthorizationTest : public testing::Test {
protected:
    // Every opener has ended, and with it the watch on it.
    void TearDown() override { launcher->waitForAll(); }

    std::future<std::string> redirect(std::string url, LoopbackRedirectListener& listener, CancellationToken token = {})
    {
        return boost::asio::co_spawn(Runtime::shared().executor(),
            authorization.redirect(std::move(url), listener, std::move(token)), boost::asio::use_future);
    }
    std::future<std::string> callback(std::string url, CancellationToken token = {})
    {
        return boost::asio::co_spawn(Runtime::shared().executor(),
            authorization.callback(std::move(url), "quorvel-apple", std::move(token)), boost::asio::use_future);
    }
    bool refuses(std::uint16_t port)
    {
        try {
            test::blockOn(Runtime::shared().executor(),
                http->send({ .url = "http://127.0.0.1:" + std::to_string(port) + "/oauth2redirect" }, 10, {}),
                std::chrono::seconds(20));
        } catch (const HttpError& error) {
            return error.code() == HttpError::Code::transport;
        }
        return false;
    }

    test::StandInBrowser standIn { {} };
    std::shared_ptr<test::KeepingLauncher> launcher = std::make_shared<test::KeepingLauncher>();
    std::shared_ptr<BrowserCallbacks> callbacks = std::make_shared<BrowserCallbacks>();
    BrowserAuthorization authorization { std::make_shared<WebBrowser>(launcher), callbacks };
    std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
};

TEST_F(BrowserAuthorizationTest, TheBrowsersRequestToTheListenerEndsTheWait)
{
    LoopbackRedirectListener listener;
    auto wait = redirect(listener.redirectURI() + "?state=s&code=c", listener);
    EXPECT_EQ(outcome(wait), listener.redirectURI() + "?state=s&code=c");
    EXPECT_EQ(launcher->count(), 1u);
    EXPECT_TRUE(refuses(listener.port()));
}

TEST_F(BrowserAuthorizationTest, CancellingWhileTheBrowserIsOpenClosesTheListener)
{
    test::LoopbackHttpServer provider;
    provider.enqueue(test::LoopbackHttpServer::Response::hanging());
    LoopbackRedirectListener listener;
    CancellationSource cancel;
    auto wait = redirect(provider.url("/auth"), listener, cancel.token());
    ASSERT_TRUE(provider.waitForRequests(1, std::chrono::seconds(30)));
    cancel.cancel();
    EXPECT_EQ(outcome(wait), "cancelled");
    EXPECT_TRUE(refuses(listener.port()));
}

TEST_F(BrowserAuthorizationTest, ACancelledAttemptOpensNothing)
{
    CancellationSource cancel;
    cancel.cancel();
    LoopbackRedirectListener listener;
    auto redirected = redirect(listener.redirectURI(), listener, cancel.token());
    EXPECT_EQ(outcome(redirected), "cancelled");
    auto called = callback("https://127.0.0.1:1/auth", cancel.token());
    EXPECT_EQ(outcome(called), "cancelled");
    EXPECT_EQ(launcher->count(), 0u);
    EXPECT_FALSE(callbacks->deliver("quorvel-apple:done?state=s"));
}

TEST_F(BrowserAuthorizationTest, NoBrowserEndsTheWait)
{
    // No handler for the scheme and no browser to fall back to: xdg-open gives up.
    LoopbackRedirectListener listener;
    auto unhandled = redirect("gopher://127.0.0.1:1/auth", listener);
    EXPECT_EQ(outcome(unhandled), "no browser");

    const test::ScopedEnvironment path(std::map<std::string, std::string> { { "PATH", "/nonexistent" } });
    auto missing = callback("https://127.0.0.1:1/auth");
    EXPECT_EQ(outcome(missing), "no browser");
}

TEST_F(BrowserAuthorizationTest, AnAddressOfTheSchemeEndsTheWaitOnce)
{
    EXPECT_FALSE(callbacks->deliver("quorvel-apple:done?state=early"));
    // The stand-in finds nothing at this address and leaves the wait to the callback.
    auto wait = callback("https://127.0.0.1:1/auth");
    ASSERT_TRUE(test::waitUntil([&] { return !standIn.visited().empty(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(callbacks->deliver("quorvel-other:done?state=s"));
    EXPECT_FALSE(callbacks->deliver("not an address"));
    // The wait is registered before the browser opens, so the address cannot come too early.
    EXPECT_TRUE(test::waitUntil([&] { return callbacks->deliver("Quorvel-Apple:done?state=s"); }));
    EXPECT_EQ(outcome(wait), "Quorvel-Apple:done?state=s");
    EXPECT_FALSE(callbacks->deliver("quorvel-apple:done?state=again"));
}

} // namespace
} // namespace quorvel
