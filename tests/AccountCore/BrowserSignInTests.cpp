// Google's web sign-in end to end: the real xdg-open starts a stand-in browser, which follows a
// fake provider's redirect to the attempt's loopback listener; the code is exchanged for the
// identity token.
#include <gtest/gtest.h>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/GoogleAuthorization.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Http/LoopbackRedirectListener.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeIdentityProvider.hpp"
#include "tests/support/KeepingLauncher.hpp"
#include "tests/support/StandInBrowser.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

class GoogleSignInTest : public testing::Test {
protected:
    void TearDown() override { launcher->waitForAll(); }

    // One attempt as the app makes it: a listener, fresh values, the browser, the exchange.
    std::pair<std::string, GoogleAuthorization> signIn(const std::optional<std::string>& loginHint)
    {
        LoopbackRedirectListener listener;
        auto google = GoogleAuthorization::make(clientID, listener.redirectURI(), std::nullopt);
        google.authorizationEndpoint = provider.url("/o/oauth2/v2/auth");
        google.tokenEndpoint = provider.url("/token");
        const std::string callback = test::blockOn(Runtime::shared().executor(),
            authorization.redirect(google.authorizationURL(loginHint), listener, {}), std::chrono::seconds(60));
        const std::string code = google.code(callback);
        auto exchange = google.exchange(code, http, {});
        return { test::blockOn(Runtime::shared().executor(), std::move(exchange), std::chrono::seconds(30)), google };
    }

    const std::string clientID = "1234-abc.apps.googleusercontent.com";
    test::TemporaryDirectory folder;
    test::FakeIdentityProvider provider { folder.path() };
    test::StandInBrowser browser { { .certificateAuthorities = provider.certificateAuthorities() } };
    std::shared_ptr<test::KeepingLauncher> launcher = std::make_shared<test::KeepingLauncher>();
    BrowserAuthorization authorization { std::make_shared<WebBrowser>(launcher), std::make_shared<BrowserCallbacks>() };
    std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>(
        CurlHttpClient::Options { .certificateAuthorities = provider.certificateAuthorities() });
};

TEST_F(GoogleSignInTest, TheCodeReachesTheListenerAndBecomesAnIdentityTokenForTheRawNonce)
{
    const auto [token, google] = signIn("kim+work@example.com");
    const Json claims = test::FakeIdentityProvider::claims(token);
    EXPECT_EQ(claims.value("nonce", ""), google.nonce);
    EXPECT_EQ(claims.value("aud", ""), clientID);
    const auto asked = provider.lastAuthorization();
    EXPECT_EQ(asked.at("login_hint"), "kim+work@example.com");
    EXPECT_EQ(asked.at("code_challenge_method"), "S256");
    EXPECT_EQ(asked.at("redirect_uri"), google.redirectURI);

    // Each attempt has values of its own.
    const auto [second, again] = signIn(std::nullopt);
    EXPECT_FALSE(provider.lastAuthorization().contains("login_hint"));
    EXPECT_NE(again.nonce, google.nonce);
    EXPECT_NE(again.redirectURI, google.redirectURI);
    EXPECT_EQ(test::FakeIdentityProvider::claims(second).value("nonce", ""), again.nonce);
}

TEST_F(GoogleSignInTest, ARedirectWithAnotherStateFails)
{
    provider.answerWithState("forged");
    try {
        signIn(std::nullopt);
        FAIL() << "signed in with a forged state";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), AccountFailure::Code::googleFailed);
    }
}

} // namespace
} // namespace quorvel
