#include "Platform/LoopbackRedirectListener.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace quorvel {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct LoopbackRedirectListener::State {
    explicit State(Executor executor)
        : acceptor(executor, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0))
    {
    }

    // Closes the port on the acceptor's executor; safe from any thread.
    static void close(const std::shared_ptr<State>& state)
    {
        asio::post(state->acceptor.get_executor(), [state] {
            boost::system::error_code ignored;
            state->acceptor.close(ignored);
        });
    }

    tcp::acceptor acceptor;
};

namespace {

std::string answer(int status, std::string_view reason, std::string_view text)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason)
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(text.size())
        + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + std::string(text);
}

// The target of a request head's first line ("GET /path?query HTTP/1.1"); empty when malformed.
std::string requestTarget(std::string_view head)
{
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const auto first = line.find(' ');
    const auto second = line.rfind(' ');
    if (first == std::string_view::npos || second <= first)
        return {};
    return std::string(line.substr(first + 1, second - first - 1));
}

} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(Executor executor)
    : state_(std::make_shared<State>(std::move(executor)))
    , port_(state_->acceptor.local_endpoint().port())
{
}

LoopbackRedirectListener::~LoopbackRedirectListener()
{
    State::close(state_);
}

std::string LoopbackRedirectListener::redirectURI() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(redirectPath);
}

asio::awaitable<std::string> LoopbackRedirectListener::waitForRedirect(CancellationToken token)
{
    const auto state = state_;
    const CancellationCallback onCancel = token.onCancel([state] { State::close(state); });
    try {
        while (true) {
            token.throwIfCancelled();
            tcp::socket socket = co_await state->acceptor.async_accept(asio::use_awaitable);
            asio::streambuf buffer(maximumRequestSize);
            boost::system::error_code error;
            co_await asio::async_read_until(
                socket, buffer, "\r\n\r\n", asio::redirect_error(asio::use_awaitable, error));
            if (error)
                continue; // a connection that sent no whole request head
            const std::string target = requestTarget(
                std::string_view(static_cast<const char*>(buffer.data().data()), buffer.data().size()));
            const bool isRedirect = target == redirectPath || target.starts_with(std::string(redirectPath) + "?");
            const std::string reply = isRedirect
                ? answer(200, "OK", "Quorvel received the sign-in. You can close this page and return to Quorvel.\n")
                : answer(404, "Not Found", "Not found.\n");
            co_await asio::async_write(socket, asio::buffer(reply), asio::redirect_error(asio::use_awaitable, error));
            if (isRedirect) {
                State::close(state);
                co_return "http://127.0.0.1:" + std::to_string(port_) + target;
            }
        }
    } catch (const boost::system::system_error&) {
        token.throwIfCancelled();
        throw;
    }
}

} // namespace quorvel
