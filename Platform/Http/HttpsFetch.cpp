#include "Platform/Http/HttpsFetch.hpp"

#include "Foundation/Text.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

bool HttpsFetch::isHttps(const Url& url)
{
    return lowercased(url.scheme()) == "https" && url.host() && !url.host()->empty() && !url.userInfo();
}

boost::asio::awaitable<HttpResponse> HttpsFetch::get(
    HttpClient& client, HttpRequest request, double timeout, CancellationToken token)
{
    request.method = "GET";
    request.body.clear();
    std::string address = request.url;
    auto url = Url::parse(address);
    for (int redirects = 0;; ++redirects) {
        if (!url || !isHttps(*url))
            throw UpdateError(
                UpdateError::Code::insecureAddress, "Updates come only from https addresses, not from " + address);
        HttpRequest exchange = request;
        exchange.url = url->text();
        HttpResponse response = co_await client.send(std::move(exchange), timeout, token);
        if (isRedirect(response.status)) {
            if (redirects == maximumRedirects)
                throw UpdateError(UpdateError::Code::tooManyRedirects,
                    "The update server redirected more than " + std::to_string(maximumRedirects) + " times");
            const auto location = response.header("Location");
            if (!location)
                throw UpdateError(UpdateError::Code::transport, "The update server redirected without an address");
            address = *location;
            url = url->resolving(address);
            continue;
        }
        if (response.status != 200)
            throw UpdateError(UpdateError::Code::transport,
                "The update server answered " + std::to_string(response.status) + " for " + url->text());
        co_return response;
    }
}

} // namespace quorvel
