#include "AccountCore/AccountClient.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>

#include "ContextCore/Sync/Registration+Path.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

struct TracerSlot {
    std::mutex mutex;
    std::shared_ptr<AccountRequestTracer> tracer;
};

TracerSlot& tracerSlot()
{
    static TracerSlot slot;
    return slot;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A path as it goes into an address: the characters a path may hold and well-formed escapes
// stay, every other byte is percent-encoded.
std::string encodedPath(std::string_view path)
{
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/";
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result;
    for (std::size_t index = 0; index < path.size(); ++index) {
        const char c = path[index];
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || allowed.find(c) != std::string_view::npos;
        const bool escape
            = c == '%' && index + 2 < path.size() && isHexDigit(path[index + 1]) && isHexDigit(path[index + 2]);
        if (plain || escape) {
            result += c;
        } else {
            result += '%';
            result += digits[byte >> 4];
            result += digits[byte & 0xF];
        }
    }
    return result;
}

void setHeader(HttpRequest& request, const std::string& name, const std::string& value)
{
    std::erase_if(request.headers, [&](const auto& header) {
        return std::ranges::equal(header.first, name, [](unsigned char a, unsigned char b) {
            return std::tolower(a) == std::tolower(b);
        });
    });
    request.headers.emplace_back(name, value);
}

} // namespace

AccountClient::AccountClient(
    Url baseURL, std::shared_ptr<HttpClient> session, std::shared_ptr<AccountRequestTracer> tracer, Options options)
    : baseURL_(std::move(baseURL))
    , session_(std::move(session))
    , tracer_(std::move(tracer))
    , options_(options)
{
    if (baseURL_.query() || baseURL_.fragment())
        throw std::invalid_argument("The account server's address must not hold a query or a fragment");
    if (!session_)
        throw std::invalid_argument("An account client needs an HTTP client");
}

AccountClient AccountClient::make(
    const std::optional<Url>& serverURL, std::shared_ptr<HttpClient> session, Options options)
{
    if (!serverURL)
        throw AccountFailure(AccountFailure::Code::notConfigured);
    return AccountClient(*serverURL, std::move(session), nullptr, options);
}

void AccountClient::setSharedTracer(std::shared_ptr<AccountRequestTracer> tracer)
{
    auto& slot = tracerSlot();
    std::lock_guard lock(slot.mutex);
    slot.tracer = std::move(tracer);
}

std::shared_ptr<AccountRequestTracer> AccountClient::sharedTracer()
{
    auto& slot = tracerSlot();
    std::lock_guard lock(slot.mutex);
    return slot.tracer;
}

HttpRequest AccountClient::makeRequest(std::string_view method, std::string_view path,
    const std::vector<QueryItem>& query, std::optional<Body> body, std::optional<std::string_view> token) const
{
    HttpRequest request;
    request.method = std::string(method);
    request.url = baseURL_.text();
    if (!request.url.ends_with('/'))
        request.url += '/';
    request.url += encodedPath(path);
    for (std::size_t index = 0; index < query.size(); ++index) {
        // Every byte outside the unreserved characters is escaped, so "+", "&" and "=" in a value
        // stay part of it.
        request.url += index == 0 ? '?' : '&';
        request.url += Registration::pathSegment(query[index].name) + "=" + Registration::pathSegment(query[index].value);
    }
    if (body) {
        request.headers.emplace_back("Content-Type", std::move(body->contentType));
        request.body = std::move(body->bytes);
    }
    if (token)
        request.headers.emplace_back("Authorization", "Bearer " + std::string(*token));
    return request;
}

boost::asio::awaitable<HttpResponse> AccountClient::send(HttpRequest request, CancellationToken cancel) const
{
    request.limits.maximumBodySize = maximumBodySize;
    std::function<void(std::optional<int>)> finish;
    if (const auto tracer = tracer_ ? tracer_ : sharedTracer()) {
        auto trace = tracer->trace(request.method, traceRoute(request.url));
        for (const auto& [name, value] : trace.headers)
            setHeader(request, name, value);
        finish = std::move(trace.finish);
    }
    const auto report = [&finish](std::optional<int> status) {
        if (auto call = std::exchange(finish, nullptr))
            call(status);
    };

    HttpResponse response;
    try {
        response = co_await session_->send(std::move(request), options_.timeout, std::move(cancel));
    } catch (const Cancelled&) {
        report(std::nullopt);
        throw;
    } catch (const HttpError& error) {
        report(std::nullopt);
        throw AccountFailure(error.code() == HttpError::Code::bodyTooLarge ? AccountFailure::Code::server
                                                                             : AccountFailure::Code::offline);
    } catch (const std::exception&) {
        // The HTTP layer could not even start the exchange.
        report(std::nullopt);
        throw AccountFailure(AccountFailure::Code::offline);
    }
    report(static_cast<int>(response.status));
    co_return response;
}

void AccountClient::requireSuccess(const HttpResponse& response)
{
    if (!isSuccess(response.status))
        throw AccountFailure::fromResponse(response.status, response.body);
}

void AccountClient::requireAuthorized(const HttpResponse& response, std::span<const long> accepting)
{
    if (response.status == 401)
        throw AccountFailure(AccountFailure::Code::unauthorized);
    if (isSuccess(response.status) || std::ranges::find(accepting, response.status) != accepting.end())
        return;
    throw AccountFailure::fromResponse(response.status, response.body);
}

std::optional<std::string> AccountClient::sessionToken(const HttpResponse& response)
{
    auto token = response.header("set-auth-token");
    if (token && token->empty())
        return std::nullopt;
    return token;
}

AccountSession AccountClient::session(const HttpResponse& response)
{
    auto token = sessionToken(response);
    if (!token)
        throw AccountFailure(AccountFailure::Code::server);
    try {
        const Json body = parseJson(textOf(response.body));
        return AccountSession { std::move(*token), JsonObjectReader(body).object("user").string("email") };
    } catch (const JsonError&) {
        throw AccountFailure(AccountFailure::Code::server);
    }
}

boost::asio::awaitable<AccountSession> AccountClient::sendForSession(HttpRequest request, CancellationToken cancel) const
{
    const HttpResponse response = co_await send(std::move(request), std::move(cancel));
    requireSuccess(response);
    co_return session(response);
}

boost::asio::awaitable<HttpResponse> AccountClient::sendAuthorized(
    HttpRequest request, std::span<const long> accepting, CancellationToken cancel) const
{
    HttpResponse response = co_await send(std::move(request), std::move(cancel));
    requireAuthorized(response, accepting);
    co_return response;
}

} // namespace quorvel
