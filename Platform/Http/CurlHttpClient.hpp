#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Http/HttpClient.hpp"

namespace quorvel {

// The HTTP client over libcurl: one thread of its own drives every exchange of this client
// through a curl multi handle, so a slow exchange never blocks a runtime thread. Only http and
// https, no redirects followed, certificates and host names verified, one deadline for the whole
// exchange, proxies as the environment sets them. A cancelled exchange is aborted at once.
class CurlHttpClient : public HttpClient {
public:
    // Where connections go and whom they trust; the system's own by default. Tests point a client
    // at a loopback server that holds a certificate of their own authority.
    struct Options {
        // A PEM file of the only certificate authorities trusted, in place of the system's.
        // Without one, the file named by the environment variable CURL_CA_BUNDLE when it is set
        // (as the curl tool reads it), so that programs a test starts trust the test's authority.
        std::optional<std::filesystem::path> certificateAuthorities;
        // Connections to a host and port go elsewhere, as "HOST:PORT:TO-HOST:TO-PORT" (an empty
        // HOST or PORT stands for any); the request, its Host header and the certificate check
        // keep the original name, and the address reached is vetted all the same.
        std::vector<std::string> connectTo;
    };

    CurlHttpClient() : CurlHttpClient(Options {}) {}
    explicit CurlHttpClient(Options options);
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
