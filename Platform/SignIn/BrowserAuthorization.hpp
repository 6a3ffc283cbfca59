#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"

namespace quorvel {

class BrowserCallbacks;
class LoopbackRedirectListener;
class WebBrowser;

// The browser could not be opened for a web sign-in: xdg-open is missing, could not start, or
// found no browser to take the address.
class BrowserAuthorizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A web sign-in in the user's own browser: opens the provider's authorization page and waits for
// the address the provider finally sends the browser to, either a request to a loopback listener
// of the attempt or an address of our own scheme that the running app is handed. The wait has no
// time limit: the user ends it by cancelling (the token), which closes what was listening.
//
//     LoopbackRedirectListener listener;
//     google.redirectURI = listener.redirectURI();
//     std::string callback = co_await browser->redirect(google.authorizationURL(hint), listener, token);
class BrowserAuthorization {
public:
    BrowserAuthorization(std::shared_ptr<WebBrowser> browser, std::shared_ptr<BrowserCallbacks> callbacks);

    // Over the user's browser and the app's callbacks.
    static std::shared_ptr<BrowserAuthorization> shared();

    // Opens `url` and returns the whole address of the first request to `listener`'s redirect
    // path; the listener is closed when this returns or throws.
    boost::asio::awaitable<std::string> redirect(
        std::string url, LoopbackRedirectListener& listener, CancellationToken token) const;
    // Opens `url` and returns the first address of `scheme` delivered to the callbacks meanwhile.
    boost::asio::awaitable<std::string> callback(std::string url, std::string scheme, CancellationToken token) const;

    // Both throw Cancelled without opening anything when `token` already is, and when it fires
    // during the wait; BrowserAuthorizationError when the browser could not be opened.

private:
    std::shared_ptr<WebBrowser> browser_;
    std::shared_ptr<BrowserCallbacks> callbacks_;
};

} // namespace quorvel
