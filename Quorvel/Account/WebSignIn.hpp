#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/AppIdentity.hpp"
#include "Foundation/CancellationToken.hpp"

namespace quorvel {

class BrowserAuthorization;
class HttpClient;

// Google's and Apple's sign-in in the user's browser, for the account store: each call makes
// fresh random values, opens the provider's page, waits for its answer (the attempt's loopback
// listener for Google, the "quorvel-apple" address the running app is handed for Apple) and
// returns the provider's identity token with the raw nonce made for it, which the account server
// takes in exchange for a session.
//
// Throws Cancelled when the token is cancelled before the call (nothing opens), while the browser
// is open, or before the result is returned, and when the user declined at the provider;
// AccountFailure(googleFailed or appleFailed) when the browser cannot be opened or the provider's
// answer is not the attempt's; Google's exchange also throws AccountFailure(offline).
class WebSignIn {
public:
    struct Result {
        std::string idToken;
        std::string nonce;
    };

    // The providers' addresses; their published ones unless a test replaces them.
    struct Endpoints {
        std::string googleAuthorization;
        std::string googleToken;
        std::string appleAuthorization;
    };
    static Endpoints publishedEndpoints();

    // `session` runs Google's token exchange (the account client's). `googleClientSecret` is sent
    // at the exchange when the installation has one.
    WebSignIn(std::shared_ptr<BrowserAuthorization> browser, std::shared_ptr<HttpClient> session,
        std::optional<std::string> googleClientSecret, Endpoints endpoints = publishedEndpoints());

    // `loginHint` is the e-mail of the signed-in account when the account is proven again.
    boost::asio::awaitable<Result> signInWithGoogle(
        std::string clientID, std::optional<std::string> loginHint, CancellationToken token) const;
    boost::asio::awaitable<Result> signInWithApple(
        AppIdentity::AppleSignInSettings settings, CancellationToken token) const;

private:
    std::shared_ptr<BrowserAuthorization> browser_;
    std::shared_ptr<HttpClient> session_;
    std::optional<std::string> googleClientSecret_;
    Endpoints endpoints_;
};

} // namespace quorvel
