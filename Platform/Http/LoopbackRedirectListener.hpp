#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// The redirect target of one web sign-in in the user's browser: an HTTP listener on 127.0.0.1
// only, at a port the system picks, for as long as the attempt lasts. The first request to
// "/oauth2redirect" is answered with a short plain page and handed on; any other request gets
// 404 and the listener goes on. Connections are served side by side, so a connection the browser
// opens ahead and leaves idle holds up nothing. The port and every connection are closed once the
// redirect has been handed on, on close(), or when the listener goes.
//
//     LoopbackRedirectListener listener;
//     authorization.redirectURI = listener.redirectURI();
//     listener.start([shot](std::string url) { shot.resume(std::move(url)); });
class LoopbackRedirectListener {
public:
    static constexpr std::string_view redirectPath = "/oauth2redirect";
    // A request head longer than this is dropped unanswered.
    static constexpr std::size_t maximumRequestSize = 16 * 1024;

    // Binds the port; the connections are served on `executor` (an io executor, the shared
    // runtime's when none is given). Throws std::system_error when no port can be bound.
    LoopbackRedirectListener();
    explicit LoopbackRedirectListener(Executor executor);
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:<port>/oauth2redirect".
    std::string redirectURI() const;

    // Starts serving. `received` gets the whole address of the first request to the redirect
    // path, its query included ("http://127.0.0.1:<port>/oauth2redirect?code=..."), once the port
    // is closed; it runs on the listener's executor. Call once.
    void start(MoveOnlyFunction<void(std::string url)> received);
    // Closes the port and every connection; nothing is handed on afterwards. Done when it returns.
    boost::asio::awaitable<void> close();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quorvel
