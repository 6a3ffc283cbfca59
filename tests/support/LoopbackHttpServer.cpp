#include "tests/support/LoopbackHttpServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "tests/support/OpenSslPointers.hpp"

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

} // namespace

struct LoopbackHttpServer::Tls {
    struct ContextDeleter {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    std::unique_ptr<SSL_CTX, ContextDeleter> context;
};

// One accepted connection, plain or TLS. Every wait is cut into short polls that end when the
// server stops.
class LoopbackHttpServer::Channel {
public:
    Channel(int socket, SSL_CTX* tls, const LoopbackHttpServer& server)
        : socket_(socket)
        , server_(server)
    {
        if (!tls)
            return;
        ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
        ssl_.reset(SSL_new(tls));
        if (ssl_)
            SSL_set_fd(ssl_.get(), socket_);
    }

    ~Channel()
    {
        if (ssl_ && isOpen_)
            SSL_shutdown(ssl_.get());
        ::close(socket_);
    }

    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The TLS handshake; false when it fails.
    bool open()
    {
        if (!ssl_)
            return true;
        isOpen_ = retrying([&] { return SSL_accept(ssl_.get()); });
        return isOpen_;
    }

    // Appends what arrives next; false when the peer closed or the server stops.
    bool receive(std::string& into)
    {
        char buffer[4096];
        if (ssl_) {
            int count = 0;
            if (!retrying([&] { return count = SSL_read(ssl_.get(), buffer, sizeof buffer); }))
                return false;
            into.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
        for (;;) {
            if (!waitFor(POLLIN))
                return false;
            const auto count = ::recv(socket_, buffer, sizeof buffer, 0);
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (count <= 0)
                return false;
            into.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
    }

    bool send(std::string_view data)
    {
        while (!data.empty()) {
            if (ssl_) {
                int sent = 0;
                if (!retrying([&] { return sent = SSL_write(ssl_.get(), data.data(), static_cast<int>(data.size())); }))
                    return false;
                data.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            const auto sent = ::send(socket_, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

private:
    struct SslDeleter {
        void operator()(SSL* ssl) const { SSL_free(ssl); }
    };

    bool waitFor(short events) const
    {
        for (;;) {
            if (server_.isStopping())
                return false;
            pollfd entry { socket_, events, 0 };
            const int ready = ::poll(&entry, 1, static_cast<int>(pollStep.count()));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    // Repeats a TLS call while it wants the socket; true once it succeeds.
    template <class Call>
    bool retrying(Call call)
    {
        for (;;) {
            const int result = call();
            if (result > 0)
                return true;
            switch (SSL_get_error(ssl_.get(), result)) {
            case SSL_ERROR_WANT_READ:
                if (!waitFor(POLLIN))
                    return false;
                break;
            case SSL_ERROR_WANT_WRITE:
                if (!waitFor(POLLOUT))
                    return false;
                break;
            default:
                ERR_clear_error();
                return false;
            }
        }
    }

    int socket_;
    const LoopbackHttpServer& server_;
    std::unique_ptr<SSL, SslDeleter> ssl_;
    bool isOpen_ = false;
};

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

LoopbackHttpServer::Response LoopbackHttpServer::Response::dropped()
{
    Response response;
    response.drop = true;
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

LoopbackHttpServer::LoopbackHttpServer(const TlsIdentity& identity)
    : LoopbackHttpServer()
{
    const auto bioOf = [](const std::string& pem) {
        return BioPointer(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    };
    const auto certificateBio = bioOf(identity.certificate);
    const auto keyBio = bioOf(identity.privateKey);
    const CertificatePointer certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    const KeyPointer key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    auto tls = std::make_unique<Tls>();
    tls->context.reset(SSL_CTX_new(TLS_server_method()));
    if (!certificate || !key || !tls->context || SSL_CTX_use_certificate(tls->context.get(), certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(tls->context.get(), key.get()) != 1)
        throw std::runtime_error("the test server cannot use its TLS identity");
    std::lock_guard lock(mutex_);
    tls_ = std::move(tls);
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
    std::lock_guard lock(mutex_);
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + std::string(path);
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

void LoopbackHttpServer::setKeepsBodies(bool keeps)
{
    std::lock_guard lock(mutex_);
    keepsBodies_ = keeps;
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

std::size_t LoopbackHttpServer::mostOpenConnections() const
{
    std::lock_guard lock(mutex_);
    return mostOpenConnections_;
}

std::size_t LoopbackHttpServer::mostRequestsAtOnce() const
{
    std::lock_guard lock(mutex_);
    return mostRequestsAtOnce_;
}

bool LoopbackHttpServer::isStopping() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::abandonedRequests() const
{
    std::lock_guard lock(mutex_);
    return abandoned_;
}

bool LoopbackHttpServer::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [&] { return stopping_; });
}

bool LoopbackHttpServer::hold(const std::shared_future<void>& release)
{
    while (release.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (!pause(std::chrono::milliseconds(5)))
            return false;
    }
    return true;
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
        mostOpenConnections_ = std::max(mostOpenConnections_, ++openConnections_);
        SSL_CTX* tls = tls_ ? tls_->context.get() : nullptr;
        connections_.emplace_back([this, connection, tls] {
            // TLS writes to a peer that has gone would raise SIGPIPE: it stays pending here instead.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            {
                Channel channel(connection, tls, *this);
                if (channel.open())
                    serve(channel);
            }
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
    if (!keepsBodies_)
        std::string().swap(requests_.back().body);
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

void LoopbackHttpServer::serve(Channel& channel)
{
    // Read the head and the body the Content-Length announces.
    std::string received;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    Request request;
    const auto readMore = [&] { return channel.receive(received); };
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

    // From the request read until its answer starts out (or the connection ends without one).
    struct Answering {
        LoopbackHttpServer& server;
        bool done = false;
        explicit Answering(LoopbackHttpServer& owner) : server(owner)
        {
            std::lock_guard lock(server.mutex_);
            server.mostRequestsAtOnce_ = std::max(server.mostRequestsAtOnce_, ++server.requestsBeingAnswered_);
        }
        void end()
        {
            if (std::exchange(done, true))
                return;
            std::lock_guard lock(server.mutex_);
            --server.requestsBeingAnswered_;
        }
        ~Answering() { end(); }
    } answering(*this);

    const Response response = responseFor(request);
    if (response.drop)
        return;
    if (response.hang) {
        // Until the client gives up or the server stops.
        while (readMore()) { }
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            abandoned_.push_back(std::move(request));
            changed_.notify_all();
        }
        return;
    }
    if (response.heldUntil.valid() && !hold(response.heldUntil))
        return;
    if (response.delay.count() > 0 && !pause(response.delay))
        return;

    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        answer += name + ": " + value + "\r\n";
    answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    answering.end();
    if (!response.trickleInterval) {
        channel.send(answer + response.body);
        return;
    }
    if (!channel.send(answer))
        return;
    const std::size_t step = std::max<std::size_t>(1, response.trickleBytes);
    for (std::size_t at = 0; at < response.body.size(); at += step) {
        if (!pause(*response.trickleInterval))
            return;
        if (!channel.send(std::string_view(response.body).substr(at, step)))
            return;
    }
}

} // namespace quorvel::test
