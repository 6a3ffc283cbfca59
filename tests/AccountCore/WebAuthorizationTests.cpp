#include <gtest/gtest.h>

#include <thread>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/AppleAuthorization.hpp"
#include "AccountCore/GoogleAuthorization.hpp"
#include "AccountCore/WebAuthorization.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using Failure = AccountFailure::Code;
using test::LoopbackHttpServer;

// The names of an address's query items, in order.
std::vector<std::string> itemNames(const std::string& url)
{
    std::vector<std::string> names;
    std::string_view query = std::string_view(url).substr(url.find('?') + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        const auto item = query.substr(0, end);
        names.emplace_back(item.substr(0, item.find('=')));
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    return names;
}

// The outcome of reading a callback: the value, the failure's code, or "cancelled".
template <class Read> std::string outcome(Read read)
{
    try {
        return read();
    } catch (const AccountFailure& failure) {
        switch (failure.code()) {
        case Failure::appleFailed:
            return "appleFailed";
        case Failure::googleFailed:
            return "googleFailed";
        case Failure::offline:
            return "offline";
        default:
            return "another failure";
        }
    } catch (const Cancelled&) {
        return "cancelled";
    }
}

TEST(WebAuthorization, NoncesHashesAndChallenges)
{
    const std::string first = WebAuthorization::randomNonce();
    const std::string second = WebAuthorization::randomNonce();
    for (const auto& nonce : { first, second }) {
        EXPECT_EQ(nonce.size(), 43u);
        EXPECT_EQ(nonce.find_first_of("+/="), std::string::npos) << nonce;
    }
    EXPECT_NE(first, second);

    AppleAuthorization apple { "id", "https://example.com/return", "state", "abc" };
    EXPECT_EQ(apple.hashedNonce(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(WebAuthorization::queryItem(apple.authorizationURL(), "nonce"), apple.hashedNonce());

    // RFC 7636, Appendix B.
    GoogleAuthorization google { "one.two..three", "http://127.0.0.1:1/oauth2redirect",
        "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk", "state", "nonce" };
    EXPECT_EQ(google.codeChallenge(), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    for (const std::size_t length : { 1, 43, 128 }) {
        google.codeVerifier = std::string(length, 'v');
        EXPECT_EQ(google.codeChallenge().size(), 43u);
    }
    EXPECT_EQ(google.callbackScheme(), "three.two.one");
    EXPECT_EQ((GoogleAuthorization { ".apps.googleusercontent.com." }).callbackScheme(), "com.googleusercontent.apps");
}

TEST(WebAuthorization, AuthorizationAddressesKeepTheirItemsInOrder)
{
    const AppleAuthorization apple { "com.example.web", "https://example.com/apple/return", "s+1", "n" };
    const std::string appleURL = apple.authorizationURL();
    EXPECT_TRUE(appleURL.starts_with("https://appleid.apple.com/auth/authorize?client_id=com.example.web&"));
    EXPECT_EQ(itemNames(appleURL),
        (std::vector<std::string> { "client_id", "redirect_uri", "response_type", "response_mode", "scope", "state",
            "nonce" }));
    EXPECT_NE(appleURL.find("state=s%2B1&"), std::string::npos) << appleURL;
    EXPECT_EQ(WebAuthorization::queryItem(appleURL, "redirect_uri"), "https://example.com/apple/return");
    EXPECT_EQ(WebAuthorization::queryItem(appleURL, "response_type"), "code id_token");

    const GoogleAuthorization google { "client.apps", "http://127.0.0.1:4711/oauth2redirect", "verifier", "state",
        "raw-nonce" };
    const std::string plain = google.authorizationURL(std::nullopt);
    EXPECT_TRUE(plain.starts_with("https://accounts.google.com/o/oauth2/v2/auth?client_id=client.apps&"));
    EXPECT_EQ(itemNames(plain),
        (std::vector<std::string> { "client_id", "redirect_uri", "response_type", "scope", "code_challenge",
            "code_challenge_method", "state", "nonce", "prompt" }));
    EXPECT_EQ(WebAuthorization::queryItem(plain, "nonce"), "raw-nonce");
    EXPECT_EQ(WebAuthorization::queryItem(plain, "redirect_uri"), "http://127.0.0.1:4711/oauth2redirect");
    const std::string hinted = google.authorizationURL("kim+work@example.com");
    EXPECT_EQ(itemNames(hinted).back(), "login_hint");
    EXPECT_TRUE(hinted.ends_with("&login_hint=kim%2Bwork%40example.com")) << hinted;
}

TEST(WebAuthorization, CallbacksAreCheckedForStateErrorsAndTheirValue)
{
    const AppleAuthorization apple { "id", "https://example.com/return", "State1", "nonce" };
    const struct {
        const char* url;
        const char* expected;
    } appleCases[] = {
        { "quorvel-apple:done?state=State1&id_token=eyJ", "eyJ" },
        { "quorvel-apple:done?state=State1&id_token=eyJ&state=other", "eyJ" }, // the first counts
        { "quorvel-apple:done?state=state1&id_token=eyJ", "appleFailed" },
        { "quorvel-apple:done?id_token=eyJ", "appleFailed" },
        { "quorvel-apple:done", "appleFailed" },
        { "quorvel-apple:done?state=State1&error=user_cancelled_authorize&id_token=eyJ", "cancelled" },
        { "quorvel-apple:done?state=State1&error=invalid_request&id_token=eyJ", "appleFailed" },
        { "quorvel-apple:done?state=State1&id_token=", "appleFailed" },
    };
    for (const auto& c : appleCases)
        EXPECT_EQ(outcome([&] { return apple.idToken(c.url); }), c.expected) << c.url;

    const GoogleAuthorization google { "client", "http://127.0.0.1:1/oauth2redirect", "verifier", "st%/", "nonce" };
    const struct {
        const char* url;
        const char* expected;
    } googleCases[] = {
        { "http://127.0.0.1:1/oauth2redirect?state=st%25%2F&code=4%2F0Ab", "4/0Ab" },
        { "http://127.0.0.1:1/oauth2redirect?state=st%25%2F&code=", "googleFailed" },
        { "http://127.0.0.1:1/oauth2redirect?state=other&code=4", "googleFailed" },
        { "http://127.0.0.1:1/oauth2redirect?state=st%25%2F&error=access_denied", "cancelled" },
        { "http://127.0.0.1:1/oauth2redirect?state=st%25%2F&error=server_error&code=4", "googleFailed" },
    };
    for (const auto& c : googleCases)
        EXPECT_EQ(outcome([&] { return google.code(c.url); }), c.expected) << c.url;
}

class GoogleExchangeTest : public testing::Test {
protected:
    GoogleAuthorization authorization(std::string tokenEndpoint) const
    {
        GoogleAuthorization google { "client.apps", "http://127.0.0.1:4711/oauth2redirect", "ver-ifier~1", "state",
            "nonce" };
        google.tokenEndpoint = std::move(tokenEndpoint);
        return google;
    }
    std::string exchange(const GoogleAuthorization& google, CancellationToken token = {})
    {
        return outcome([&] {
            return test::blockOn(Runtime::shared().executor(), google.exchange("4/0A b", http, token),
                std::chrono::seconds(30));
        });
    }

    std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
    LoopbackHttpServer server;
};

TEST_F(GoogleExchangeTest, PostsTheCodeAndVerifierAndReadsTheIdToken)
{
    server.enqueue(LoopbackHttpServer::Response::json(200, R"({"access_token": "a", "id_token": "eyJ.token"})"));
    EXPECT_EQ(exchange(authorization(server.url("/token"))), "eyJ.token");
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/token");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body,
        "client_id=client.apps&code=4%2F0A%20b&code_verifier=ver-ifier~1&grant_type=authorization_code"
        "&redirect_uri=http%3A%2F%2F127.0.0.1%3A4711%2Foauth2redirect");

    // A desktop client's secret goes last.
    auto withSecret = authorization(server.url("/token"));
    withSecret.clientSecret = "GOCSPX-x";
    EXPECT_TRUE(withSecret.exchangeBody("c").ends_with("&redirect_uri=http%3A%2F%2F127.0.0.1%3A4711%2Foauth2redirect"
                                                       "&client_secret=GOCSPX-x"));
}

TEST_F(GoogleExchangeTest, RefusedUnreadableUnreachableAndCancelledExchanges)
{
    const struct {
        LoopbackHttpServer::Response response;
        const char* expected;
    } cases[] = {
        { LoopbackHttpServer::Response::json(400, R"({"id_token": "eyJ"})"), "googleFailed" },
        { LoopbackHttpServer::Response::json(200, R"({"access_token": "a"})"), "googleFailed" },
        { LoopbackHttpServer::Response::json(200, R"({"id_token": ""})"), "googleFailed" },
        { LoopbackHttpServer::Response::text(200, "id_token=eyJ"), "googleFailed" },
        { LoopbackHttpServer::Response::json(
              200, R"({"id_token": ")" + std::string(GoogleAuthorization::maximumAnswerSize, 'x') + R"("})"),
            "googleFailed" },
    };
    for (const auto& c : cases) {
        server.enqueue(c.response);
        EXPECT_EQ(exchange(authorization(server.url("/token"))), c.expected) << c.response.body;
    }

    std::string refusedURL;
    {
        LoopbackHttpServer closed;
        refusedURL = closed.url("/token");
    }
    EXPECT_EQ(exchange(authorization(refusedURL)), "offline");

    server.enqueue(LoopbackHttpServer::Response::hanging());
    CancellationSource cancel;
    std::jthread canceller([&] {
        test::waitUntil([&] { return !server.requests().empty(); }, std::chrono::seconds(20));
        cancel.cancel();
    });
    EXPECT_EQ(exchange(authorization(server.url("/token")), cancel.token()), "cancelled");
}

} // namespace
} // namespace quorvel
