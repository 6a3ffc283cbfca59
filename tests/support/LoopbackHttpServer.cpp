#include "tests/support/LoopbackHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quorvel::test {
namespace {

constexpr auto pollStep = std::chrono::milliseconds(20);

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

bool sendAll(int socket, std::string_view data)
{
    while (!data.empty()) {
        const auto sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace

std::optional<std::string> LoopbackHttpServer::Request::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::json(int status, std::string body)
{
    Response response;
    response.status = status;
    response.headers.emplace_back("Content-Type", "application/json");
    response.body = std::move(body);
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::text(int status, std::string body)
{
    Response response;
    response.status = status;
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.body = std::move(body);
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::redirect(int status, std::string location, std::string body)
{
    Response response = json(status, std::move(body));
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::hanging()
{
    Response response;
    response.hang = true;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw std::runtime_error("cannot open the test server's socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    acceptor_.join();
    for (auto& connection : connections_)
        connection.join();
    ::close(listener_);
}

std::string LoopbackHttpServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::enqueue(Response response)
{
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(response));
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackHttpServer::requestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool LoopbackHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::size_t LoopbackHttpServer::openConnections() const
{
    std::lock_guard lock(mutex_);
    return openConnections_;
}

bool LoopbackHttpServer::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [&] { return stopping_; });
}

void LoopbackHttpServer::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        pollfd entry { listener_, POLLIN, 0 };
        if (::poll(&entry, 1, static_cast<int>(pollStep.count())) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(mutex_);
        ++openConnections_;
        connections_.emplace_back([this, connection] {
            serve(connection);
            ::close(connection);
            std::lock_guard lock(mutex_);
            --openConnections_;
            changed_.notify_all();
        });
    }
}

LoopbackHttpServer::Response LoopbackHttpServer::responseFor(const Request& request)
{
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    changed_.notify_all();
    if (!queued_.empty()) {
        Response response = std::move(queued_.front());
        queued_.pop_front();
        return response;
    }
    if (handler_) {
        Handler handler = handler_;
        lock.unlock();
        return handler(request);
    }
    return Response::text(404, "no scripted response");
}

void LoopbackHttpServer::serve(int connection)
{
    // Read the head and the body the Content-Length announces.
    std::string received;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    Request request;
    const auto readMore = [&]() -> bool {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return false;
            }
            pollfd entry { connection, POLLIN, 0 };
            const int ready = ::poll(&entry, 1, static_cast<int>(pollStep.count()));
            if (ready == 0)
                continue;
            if (ready < 0 && errno == EINTR)
                continue;
            char buffer[4096];
            const auto count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                return false;
            received.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
    };
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore())
            return;
    }
    std::string_view head(received.data(), headEnd);
    const auto firstLineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, firstLineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = std::string(requestLine.substr(0, firstSpace));
    request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    if (firstLineEnd != std::string_view::npos) {
        std::string_view rest = head.substr(firstLineEnd + 2);
        while (!rest.empty()) {
            const auto end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            if (const auto colon = line.find(':'); colon != std::string_view::npos) {
                auto value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ')
                    value.remove_prefix(1);
                request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 2);
        }
    }
    if (const auto length = request.header("Content-Length"))
        bodyLength = std::stoul(*length);
    while (received.size() < headEnd + 4 + bodyLength) {
        if (!readMore())
            return;
    }
    request.body = received.substr(headEnd + 4, bodyLength);

    const Response response = responseFor(request);
    if (response.hang) {
        // Until the client gives up or the server stops.
        while (readMore()) { }
        return;
    }
    if (response.delay.count() > 0 && !pause(response.delay))
        return;

    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        answer += name + ": " + value + "\r\n";
    answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!response.trickleInterval) {
        sendAll(connection, answer + response.body);
        return;
    }
    if (!sendAll(connection, answer))
        return;
    const std::size_t step = std::max<std::size_t>(1, response.trickleBytes);
    for (std::size_t at = 0; at < response.body.size(); at += step) {
        if (!pause(*response.trickleInterval))
            return;
        if (!sendAll(connection, std::string_view(response.body).substr(at, step)))
            return;
    }
}

} // namespace quorvel::test
