#pragma once

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Http/HttpClient.hpp"

namespace quorvel {

// A GET that reaches only https addresses and follows redirects itself: every address, the first
// and each redirect's, must be https, and at most maximumRedirects are followed. The answer that
// is not a redirect is returned when it is 200.
//
//     HttpRequest request { .url = feed.text() };
//     request.limits.maximumBodySize = 1 << 20;
//     HttpResponse response = co_await HttpsFetch::get(*http, std::move(request), 60, token);
class HttpsFetch {
public:
    static constexpr int maximumRedirects = 5;

    HttpsFetch() = delete;

    // Sends `request` (as a GET; its url, limits and body receiver serve every exchange) and
    // follows redirects; `timeout` bounds each exchange. Throws UpdateError (insecureAddress,
    // tooManyRedirects, or transport for an answer other than 200), HttpError as the client
    // throws it, or Cancelled.
    static boost::asio::awaitable<HttpResponse> get(
        HttpClient& client, HttpRequest request, double timeout, CancellationToken token);

    // Whether `url` is an absolute https address with a host and without user info.
    static bool isHttps(const Url& url);
};

} // namespace quorvel
