#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/TestCertificateAuthority.hpp"

namespace quorvel::test {

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests of HTTP clients. It answers each
// request with the next scripted response (or the handler's), one connection per request
// ("Connection: close"), and records every request it has read and every client that left while
// its request hung. It can answer slowly, trickling the body, or not at all. With a TLS identity
// it speaks HTTPS. Everything stops with the object.
//
//     LoopbackHttpServer server;
//     server.enqueue(LoopbackHttpServer::Response::json(200, R"({"data": []})"));
//     ... send to server.url("/v1/models") ...
//     EXPECT_EQ(server.requests().at(0).target, "/v1/models");
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target; // path and query as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The first header of that name, ignoring ASCII case.
        std::optional<std::string> header(std::string_view name) const;
    };

    struct Response {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Waits this long before anything of the answer is sent.
        std::chrono::milliseconds delay { 0 };
        // When valid, nothing of the answer is sent before it is ready (or the server stops).
        std::shared_future<void> heldUntil;
        // Sends the headers at once, then the body `trickleBytes` at a time with this pause
        // between the pieces.
        std::optional<std::chrono::milliseconds> trickleInterval;
        std::size_t trickleBytes = 1;
        // Reads the request and then never answers (until the client goes, which is recorded, or
        // the server stops).
        bool hang = false;
        // Reads the request and closes the connection without answering.
        bool drop = false;

        static Response json(int status, std::string body);
        static Response text(int status, std::string body);
        static Response redirect(int status, std::string location, std::string body);
        static Response hanging();
        static Response dropped();
    };

    using Handler = std::function<Response(const Request&)>;

    LoopbackHttpServer();
    // Speaks HTTPS with this certificate (see TestCertificateAuthority).
    explicit LoopbackHttpServer(const TlsIdentity& identity);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
    std::string url(std::string_view path = "") const;

    // Queued responses answer first, in order; then the handler; without either, 404.
    void enqueue(Response response);
    void setHandler(Handler handler);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Whether the requests recorded keep their bodies (by default they do). A benchmark that sends
    // pictures for hours keeps only their heads, so that its memory stays the client's.
    void setKeepsBodies(bool keeps);
    // Waits until at least `count` requests have been read.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The requests given a hanging answer whose client closed the connection while it waited.
    std::vector<Request> abandonedRequests() const;
    // Connections that are being answered right now, and the most there were at once.
    std::size_t openConnections() const;
    std::size_t mostOpenConnections() const;
    // The most requests that were read and not yet answered at one time. Unlike connections, a
    // request counts only until its answer starts out, so a client that opens its next
    // connection as soon as it has an answer never overlaps with the one before.
    std::size_t mostRequestsAtOnce() const;

private:
    class Channel;
    struct Tls;

    void acceptLoop();
    void serve(Channel& channel);
    bool isStopping() const;
    Response responseFor(const Request& request);
    // Sleeps for `duration` unless the server stops first; false when it stopped.
    bool pause(std::chrono::milliseconds duration);
    // Waits until `release` is ready unless the server stops first; false when it stopped.
    bool hold(const std::shared_future<void>& release);

    std::unique_ptr<Tls> tls_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::deque<Response> queued_;
    Handler handler_;
    std::vector<Request> requests_;
    bool keepsBodies_ = true;
    std::vector<Request> abandoned_;
    std::size_t openConnections_ = 0;
    std::size_t mostOpenConnections_ = 0;
    std::size_t requestsBeingAnswered_ = 0;
    std::size_t mostRequestsAtOnce_ = 0;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace quorvel::test
