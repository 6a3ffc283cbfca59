#include "Platform/SignIn/BrowserAuthorization.hpp"

#include <system_error>

#include <boost/asio/co_spawn.hpp>

#include "Foundation/OneShot.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/LoopbackRedirectListener.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Desktop/WebBrowser.hpp"

namespace quorvel {
namespace {

// Opens `url`; a browser that cannot be started, or an opener that ends with a failure status,
// ends the wait of `shot`.
void open(const WebBrowser& browser, const std::string& url, const OneShot<std::string>& shot)
{
    std::shared_ptr<LaunchedProcess> opener;
    try {
        opener = browser.open(url);
    } catch (const std::system_error& error) {
        throw BrowserAuthorizationError(std::string("The browser could not be opened: ") + error.what());
    }
    boost::asio::co_spawn(Runtime::shared().executor(), opener->exitStatus(),
        [shot, opener](std::exception_ptr error, int status) {
            // An opener whose end cannot be watched leaves the wait to the callback and the user.
            if (!error && status != 0)
                shot.fail(std::make_exception_ptr(BrowserAuthorizationError(
                    "No browser took the address: xdg-open ended with status " + std::to_string(status))));
        });
}

} // namespace

BrowserAuthorization::BrowserAuthorization(std::shared_ptr<WebBrowser> browser, std::shared_ptr<BrowserCallbacks> callbacks)
    : browser_(std::move(browser))
    , callbacks_(std::move(callbacks))
{
}

std::shared_ptr<BrowserAuthorization> BrowserAuthorization::shared()
{
    static const auto authorization
        = std::make_shared<BrowserAuthorization>(WebBrowser::shared(), BrowserCallbacks::shared());
    return authorization;
}

boost::asio::awaitable<std::string> BrowserAuthorization::redirect(
    std::string url, LoopbackRedirectListener& listener, CancellationToken token) const
{
    // Named, not a temporary in the co_await (see awaitOneShot).
    const auto start = [&](const OneShot<std::string>& shot) {
        listener.start([shot](std::string received) { shot.resume(std::move(received)); });
        open(*browser_, url, shot);
    };
    std::exception_ptr failure;
    std::string address;
    try {
        address = co_await awaitOneShot<std::string>(start, token);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await listener.close();
    if (failure)
        std::rethrow_exception(failure);
    co_return address;
}

boost::asio::awaitable<std::string> BrowserAuthorization::callback(
    std::string url, std::string scheme, CancellationToken token) const
{
    BrowserCallbacks::Expectation expectation;
    const auto start = [&](const OneShot<std::string>& shot) {
        expectation = callbacks_->expect(scheme, [shot](std::string received) { shot.resume(std::move(received)); });
        open(*browser_, url, shot);
    };
    co_return co_await awaitOneShot<std::string>(start, token);
}

} // namespace quorvel
