#include "Platform/Http/LoopbackRedirectListener.hpp"

#include <list>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "Foundation/Runtime.hpp"

namespace quorvel {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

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

bool isRedirect(std::string_view target)
{
    const auto path = target.substr(0, target.find('?'));
    return path == LoopbackRedirectListener::redirectPath;
}

} // namespace

// Everything below runs on the serial executor `serial`: the acceptor, the open connections and
// the one who waits.
struct LoopbackRedirectListener::State {
    explicit State(const Executor& executor)
        : serial(makeSerialExecutor(executor))
        , acceptor(serial, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0))
        , port(acceptor.local_endpoint().port())
    {
    }

    static asio::awaitable<void> close(std::shared_ptr<State> self)
    {
        self->closeAll();
        co_return;
    }

    void closeAll()
    {
        received = nullptr;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        for (const auto& connection : connections) {
            if (const auto socket = connection.lock())
                socket->close(ignored);
        }
        connections.clear();
    }

    // Coroutines take the state as a parameter, which their frame keeps.
    static asio::awaitable<void> accept(std::shared_ptr<State> self)
    {
        auto& acceptor = self->acceptor;
        while (true) {
            boost::system::error_code error;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
            if (error == asio::error::connection_aborted)
                continue; // a connection that went before it was taken
            if (error)
                co_return; // closed
            auto connection = std::make_shared<tcp::socket>(std::move(socket));
            self->connections.remove_if([](const auto& weak) { return weak.expired(); });
            self->connections.push_back(connection);
            auto serving = serve(self, std::move(connection));
            asio::co_spawn(self->serial, std::move(serving), asio::detached);
        }
    }

    static asio::awaitable<void> serve(std::shared_ptr<State> self, std::shared_ptr<tcp::socket> socket)
    {
        asio::streambuf buffer(maximumRequestSize);
        boost::system::error_code error;
        co_await asio::async_read_until(*socket, buffer, "\r\n\r\n", asio::redirect_error(asio::use_awaitable, error));
        if (error)
            co_return; // closed, or no whole request head within the size limit
        const std::string target
            = requestTarget(std::string_view(static_cast<const char*>(buffer.data().data()), buffer.data().size()));
        MoveOnlyFunction<void(std::string)> handOn;
        if (isRedirect(target))
            std::swap(handOn, self->received);
        const std::string reply = handOn
            ? answer(200, "OK", "Quorvel received the sign-in. You can close this page and return to Quorvel.\n")
            : answer(404, "Not Found", "Not found.\n");
        co_await asio::async_write(*socket, asio::buffer(reply), asio::redirect_error(asio::use_awaitable, error));
        socket->close(error);
        if (handOn) {
            self->closeAll();
            handOn("http://127.0.0.1:" + std::to_string(self->port) + target);
        }
    }

    Executor serial;
    tcp::acceptor acceptor;
    std::uint16_t port;
    std::list<std::weak_ptr<tcp::socket>> connections;
    MoveOnlyFunction<void(std::string)> received;
};

LoopbackRedirectListener::LoopbackRedirectListener()
    : LoopbackRedirectListener(Runtime::shared().executor())
{
}

LoopbackRedirectListener::LoopbackRedirectListener(Executor executor)
    : state_(std::make_shared<State>(executor))
{
}

LoopbackRedirectListener::~LoopbackRedirectListener()
{
    asio::post(state_->serial, [state = state_] { state->closeAll(); });
}

std::uint16_t LoopbackRedirectListener::port() const
{
    return state_->port;
}

std::string LoopbackRedirectListener::redirectURI() const
{
    return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(redirectPath);
}

void LoopbackRedirectListener::start(MoveOnlyFunction<void(std::string url)> received)
{
    asio::post(state_->serial, [state = state_, received = std::move(received)]() mutable {
        if (!state->acceptor.is_open())
            return;
        state->received = std::move(received);
        auto accepting = State::accept(state);
        asio::co_spawn(state->serial, std::move(accepting), asio::detached);
    });
}

asio::awaitable<void> LoopbackRedirectListener::close()
{
    const auto state = state_;
    auto closing = State::close(state);
    co_await asio::co_spawn(state->serial, std::move(closing), asio::use_awaitable);
}

} // namespace quorvel
