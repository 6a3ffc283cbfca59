#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"
#include "Foundation/Executor.hpp"

namespace quorvel {

// The redirect target of one web sign-in in the user's browser: an HTTP listener on 127.0.0.1
// only, at a port the system picks, for as long as the attempt lasts. The browser's request to
// "/oauth2redirect" is answered with a short plain page and handed to the waiter; any other
// request gets 404 and the wait goes on. The port is closed when the wait ends (answered or
// cancelled) or the listener goes. Confined to the executor it is given: the wait runs there.
class LoopbackRedirectListener {
public:
    static constexpr std::string_view redirectPath = "/oauth2redirect";
    static constexpr std::size_t maximumRequestSize = 16 * 1024;

    // Throws std::system_error when no port can be bound.
    explicit LoopbackRedirectListener(Executor executor);
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>/oauth2redirect".
    std::string redirectURI() const;

    // The whole address of the first request to the redirect path, its query included. Throws
    // Cancelled when the token fires first. Only one wait per listener.
    boost::asio::awaitable<std::string> waitForRedirect(CancellationToken token);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::uint16_t port_ = 0;
};

} // namespace quorvel
