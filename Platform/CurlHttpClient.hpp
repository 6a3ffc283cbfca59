#pragma once

#include <memory>

#include "Platform/HttpClient.hpp"

namespace quorvel {

// The HTTP client over libcurl: one thread of its own drives every exchange of this client
// through a curl multi handle, so a slow exchange never blocks a runtime thread. Only http and
// https, no redirects followed, certificates and host names verified, one deadline for the whole
// exchange, proxies as the environment sets them. A cancelled exchange is aborted at once.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    // Aborts the exchanges still running (their callers get Cancelled) and ends the thread.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    boost::asio::awaitable<HttpResponse> send(HttpRequest request, double timeout, CancellationToken token) override;

private:
    struct Engine;
    std::shared_ptr<Engine> engine_;
};

} // namespace quorvel
