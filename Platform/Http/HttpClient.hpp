#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Bytes.hpp"
#include "Foundation/CancellationToken.hpp"

namespace quorvel {

// What one exchange may take beyond its whole deadline, for callers that fetch from sites they
// do not control.
struct HttpLimits {
    // The body is read up to this many bytes: one byte more, or a declared Content-Length above
    // it, ends the exchange at once with HttpError(bodyTooLarge).
    std::optional<std::size_t> maximumBodySize;
    // Asked with the body so far after each piece of it: true ends the exchange at once, as a
    // success with what has arrived (HttpResponse::isComplete is then false).
    std::function<bool(ByteView body)> hasEnough;
    // Connecting may take this long, and the exchange may go this long without receiving a byte
    // (whole seconds); either ends it with HttpError(timedOut).
    std::optional<double> connectTimeout;
    std::optional<double> idleTimeout;
    // Once the answer has begun (its first byte has arrived), it may go this long without another
    // byte (seconds, checked about once a second); then HttpError(timedOut). Unlike idleTimeout it
    // leaves a server all the time the deadline gives to start its answer: a model thinks before
    // it says anything, but a server that stalls halfway through its answer is broken.
    std::optional<double> answerIdleTimeout;
    // Asked with every address the host resolved to, before connecting to it ("192.0.2.1",
    // "2001:db8::1"); false refuses that address. With none left the exchange ends with
    // HttpError(addressRefused).
    std::function<bool(const std::string& address)> allowsAddress;
};

// One HTTP exchange as the caller builds it.
struct HttpRequest {
    std::string method = "GET"; // "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD"
    std::string url; // absolute; only "http" and "https" are sent
    std::vector<std::pair<std::string, std::string>> headers; // in the order they are sent
    std::string body; // sent as it stands when not empty
    HttpLimits limits;
    // When set, the response body is handed here piece by piece as it arrives, with the answer's
    // status, instead of being kept in HttpResponse::body (which then stays empty) and offered to
    // HttpLimits::hasEnough; HttpLimits::maximumBodySize still counts every byte. Called on the
    // client's own thread; an exception ends the exchange at once and reaches the caller.
    std::function<void(long status, ByteView piece)> receiveBody;
};

struct HttpResponse {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // names as the server wrote them
    Bytes body;
    std::string remoteAddress; // the address the exchange was connected to
    bool isComplete = true; // false when HttpLimits::hasEnough stopped the body early

    // The first header of that name, compared without regard to ASCII case.
    std::optional<std::string> header(std::string_view name) const;
};

// An exchange that ended without a response. A cancelled exchange is not an HttpError: it ends
// with Cancelled.
class HttpError : public std::runtime_error {
public:
    enum class Code {
        timedOut, // the deadline passed before the whole response had arrived
        invalidURL, // not an absolute http or https address
        transport, // no connection, name not found, TLS refused, connection dropped
        bodyTooLarge, // more than HttpLimits::maximumBodySize
        addressRefused, // every address of the host was refused by HttpLimits::allowsAddress
    };

    HttpError(Code code, const std::string& message)
        : std::runtime_error(message)
        , code_(code)
    {
    }

    Code code() const { return code_; }

private:
    Code code_;
};

// Sends HTTP requests. Redirects are never followed: a 3xx answer is returned like any other, and
// a caller that wants to follow it builds the next request itself. TLS certificates and host names
// are always verified; nothing is cached.
//
//     HttpRequest request{.method = "POST", .url = "https://example.com/batch", .body = json};
//     request.headers.emplace_back("Content-Type", "application/json");
//     HttpResponse response = co_await client->send(std::move(request), 20.0, token);
//
// Callers' tests hand in a double or point the real client at a loopback server.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // The process's client over libcurl, made on first use.
    static std::shared_ptr<HttpClient> shared();

    // Sends the request and returns the response of any status. `timeout` (seconds) bounds the
    // whole exchange, from resolving the host to the last byte of the body, however slowly it
    // trickles in. Throws HttpError, or Cancelled when `token` fires first; the exchange is
    // stopped before this returns.
    virtual boost::asio::awaitable<HttpResponse> send(HttpRequest request, double timeout, CancellationToken token) = 0;
};

} // namespace quorvel
