// Google's and Apple's sign-in through the real xdg-open, a stand-in browser and a fake provider.
#include "Quorvel/Account/WebSignIn.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include "AccountCore/AccountFailure.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeIdentityProvider.hpp"
#include "tests/support/KeepingLauncher.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/StandInBrowser.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

// The outcome of a sign-in: the nonce the token was issued for, the failure, or "cancelled".
std::string outcome(std::future<WebSignIn::Result>& signIn)
{
    if (signIn.wait_for(std::chrono::seconds(90)) != std::future_status::ready)
        return "still waiting";
    try {
        const auto result = signIn.get();
        const auto nonce = test::FakeIdentityProvider::claims(result.idToken).value("nonce", "");
        return nonce == result.nonce ? "token for the nonce" : "token for " + nonce;
    } catch (const Cancelled&) {
        return "cancelled";
    } catch (const AccountFailure& failure) {
        return failure.what();
    }
}

class WebSignInTest : public testing::Test {
protected:
    void TearDown() override { launcher->waitForAll(); }

    std::future<WebSignIn::Result> google(std::optional<std::string> hint, CancellationToken token = {})
    {
        return boost::asio::co_spawn(Runtime::shared().executor(),
            signIn.signInWithGoogle("1234-abc.apps.googleusercontent.com", std::move(hint), std::move(token)),
            boost::asio::use_future);
    }
    std::future<WebSignIn::Result> apple(CancellationToken token = {})
    {
        return boost::asio::co_spawn(Runtime::shared().executor(),
            signIn.signInWithApple({ "co.example.web", *Url::parse(provider.url("/apple/return")) }, std::move(token)),
            boost::asio::use_future);
    }
    static std::string failureText(AccountFailure::Code code) { return AccountFailure(code).what(); }

    test::TemporaryDirectory folder;
    test::FakeIdentityProvider provider { folder.path() };
    test::StandInBrowser browser { { .certificateAuthorities = provider.certificateAuthorities() } };
    std::shared_ptr<test::KeepingLauncher> launcher = std::make_shared<test::KeepingLauncher>();
    std::shared_ptr<BrowserCallbacks> callbacks = std::make_shared<BrowserCallbacks>();
    WebSignIn signIn { std::make_shared<BrowserAuthorization>(std::make_shared<WebBrowser>(launcher), callbacks),
        std::make_shared<CurlHttpClient>(
            CurlHttpClient::Options { .certificateAuthorities = provider.certificateAuthorities() }),
        std::nullopt,
        { provider.url("/o/oauth2/v2/auth"), provider.url("/token"), provider.url("/auth/authorize") } };
};

TEST_F(WebSignInTest, GoogleReturnsTheTokenForTheRawNonceWithTheHintOnlyWhenGiven)
{
    auto hinted = google("kim+work@example.com");
    EXPECT_EQ(outcome(hinted), "token for the nonce");
    EXPECT_EQ(provider.lastAuthorization().at("login_hint"), "kim+work@example.com");
    const auto firstNonce = provider.lastAuthorization().at("nonce");

    auto plain = google(std::nullopt);
    EXPECT_EQ(outcome(plain), "token for the nonce");
    EXPECT_FALSE(provider.lastAuthorization().contains("login_hint"));
    EXPECT_NE(provider.lastAuthorization().at("nonce"), firstNonce);
}

TEST_F(WebSignInTest, ACancelledCallOpensNothingAndCancellingWhileWaitingEndsIt)
{
    CancellationSource before;
    before.cancel();
    auto google = this->google(std::nullopt, before.token());
    auto apple = this->apple(before.token());
    EXPECT_EQ(outcome(google), "cancelled");
    EXPECT_EQ(outcome(apple), "cancelled");
    EXPECT_EQ(launcher->count(), 0u);

    // A provider that never answers: the browser stays on its page until the user cancels.
    test::LoopbackHttpServer silent;
    silent.enqueue(test::LoopbackHttpServer::Response::hanging());
    const WebSignIn waitingSignIn { std::make_shared<BrowserAuthorization>(std::make_shared<WebBrowser>(launcher), callbacks),
        std::make_shared<CurlHttpClient>(), std::nullopt, { silent.url("/auth"), silent.url("/token"), silent.url("/apple") } };
    CancellationSource during;
    auto waiting = boost::asio::co_spawn(Runtime::shared().executor(),
        waitingSignIn.signInWithGoogle("client", std::nullopt, during.token()), boost::asio::use_future);
    ASSERT_TRUE(silent.waitForRequests(1, std::chrono::seconds(60)));
    during.cancel();
    EXPECT_EQ(outcome(waiting), "cancelled");
}

TEST_F(WebSignInTest, ABrowserThatCannotOpenIsTheProvidersFailure)
{
    const test::ScopedEnvironment path(std::map<std::string, std::string> { { "PATH", "/nonexistent" } });
    auto google = this->google(std::nullopt);
    auto apple = this->apple();
    EXPECT_EQ(outcome(google), failureText(AccountFailure::Code::googleFailed));
    EXPECT_EQ(outcome(apple), failureText(AccountFailure::Code::appleFailed));
}

} // namespace
} // namespace quorvel
