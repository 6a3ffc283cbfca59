#include "Quorvel/Account/WebSignIn.hpp"

#include <memory>
#include <system_error>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/AppleAuthorization.hpp"
#include "AccountCore/GoogleAuthorization.hpp"
#include "AccountCore/WebAuthorization.hpp"
#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Http/LoopbackRedirectListener.hpp"

namespace quorvel {

WebSignIn::Endpoints WebSignIn::publishedEndpoints()
{
    return { std::string(GoogleAuthorization::publishedAuthorizationEndpoint),
        std::string(GoogleAuthorization::publishedTokenEndpoint), std::string(AppleAuthorization::publishedEndpoint) };
}

WebSignIn::WebSignIn(std::shared_ptr<BrowserAuthorization> browser, std::shared_ptr<HttpClient> session,
    std::optional<std::string> googleClientSecret, Endpoints endpoints)
    : browser_(std::move(browser))
    , session_(std::move(session))
    , googleClientSecret_(std::move(googleClientSecret))
    , endpoints_(std::move(endpoints))
{
}

boost::asio::awaitable<WebSignIn::Result> WebSignIn::signInWithGoogle(
    std::string clientID, std::optional<std::string> loginHint, CancellationToken token) const
{
    token.throwIfCancelled();
    auto codeVerifier = WebAuthorization::randomNonce();
    auto state = WebAuthorization::randomNonce();
    auto nonce = WebAuthorization::randomNonce();
    std::unique_ptr<LoopbackRedirectListener> listener;
    try {
        listener = std::make_unique<LoopbackRedirectListener>();
    } catch (const std::system_error&) {
        throw AccountFailure(AccountFailure::Code::googleFailed);
    }
    const GoogleAuthorization google { std::move(clientID), listener->redirectURI(), std::move(codeVerifier),
        std::move(state), nonce, googleClientSecret_, endpoints_.googleAuthorization, endpoints_.googleToken };
    std::string callback;
    try {
        auto opening = browser_->redirect(google.authorizationURL(loginHint), *listener, token);
        callback = co_await std::move(opening);
    } catch (const BrowserAuthorizationError&) {
        throw AccountFailure(AccountFailure::Code::googleFailed);
    }
    auto exchange = google.exchange(google.code(callback), session_, token);
    std::string idToken = co_await std::move(exchange);
    token.throwIfCancelled();
    co_return Result { std::move(idToken), std::move(nonce) };
}

boost::asio::awaitable<WebSignIn::Result> WebSignIn::signInWithApple(
    AppIdentity::AppleSignInSettings settings, CancellationToken token) const
{
    token.throwIfCancelled();
    auto state = WebAuthorization::randomNonce();
    auto nonce = WebAuthorization::randomNonce();
    const AppleAuthorization apple { std::move(settings.servicesID), settings.returnURL.text(), std::move(state), nonce,
        endpoints_.appleAuthorization };
    std::string callback;
    try {
        auto opening = browser_->callback(apple.authorizationURL(), std::string(AppleAuthorization::callbackScheme), token);
        callback = co_await std::move(opening);
    } catch (const BrowserAuthorizationError&) {
        throw AccountFailure(AccountFailure::Code::appleFailed);
    }
    std::string idToken = apple.idToken(callback);
    token.throwIfCancelled();
    co_return Result { std::move(idToken), std::move(nonce) };
}

} // namespace quorvel
