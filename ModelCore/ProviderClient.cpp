#include "ModelCore/ProviderClient.hpp"

#include <algorithm>

#include "Foundation/Clock.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"
#include "ModelCore/ModelListPages.hpp"
#include "ModelCore/ReplyParsing.hpp"
#include "Platform/Http/HttpClient.hpp"

namespace quorvel {
namespace {

using namespace ProviderWire;

// Sorts by id, comparing canonical forms scalar by scalar (UTF-8 byte order is scalar order).
void sortByID(std::vector<ModelInfo>& models)
{
    std::vector<std::pair<std::string, ModelInfo>> keyed;
    keyed.reserve(models.size());
    for (auto& model : models)
        keyed.emplace_back(nfc(model.id), std::move(model));
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, ModelInfo>::first);
    models.clear();
    for (auto& entry : keyed)
        models.push_back(std::move(entry.second));
}

bool isJsonObjectOrArray(std::string_view text)
{
    try {
        const Json value = parseJson(text);
        return value.is_object() || value.is_array();
    } catch (const JsonError&) {
        return false;
    }
}

} // namespace

ProviderClient::ProviderClient(std::shared_ptr<HttpClient> http, std::shared_ptr<Clock> clock)
    : ProviderClient(std::move(http), std::move(clock), AnswerLimits {})
{
}

ProviderClient::ProviderClient(std::shared_ptr<HttpClient> http, std::shared_ptr<Clock> clock, AnswerLimits limits)
    : http_(std::move(http))
    , clock_(std::move(clock))
    , limits_(limits)
{
}

std::string ProviderClient::percentEncoded(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            encoded += character;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

boost::asio::awaitable<Bytes> ProviderClient::fetch(
    ProviderRequest request, double timeout, CancellationToken token) const
{
    HttpRequest http { request.method, request.url.text(), std::move(request.headers), std::move(request.body) };
    http.limits.maximumBodySize = limits_.maximumSize;
    http.limits.answerIdleTimeout = limits_.idleTimeout;
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(http), timeout, token);
    } catch (const Cancelled&) {
        throw;
    } catch (const HttpError& error) {
        if (error.code() == HttpError::Code::bodyTooLarge)
            throw ModelFailure::tooLarge(limits_.maximumSize);
        throw ModelFailure::from(error.code() == HttpError::Code::timedOut ? ModelFailure::TransportError::timedOut
                                                                           : ModelFailure::TransportError::other);
    } catch (const std::exception&) {
        // The HTTP layer could not even start the exchange (libcurl's set-up, resources).
        throw ModelFailure::from(ModelFailure::TransportError::other);
    }
    if (auto failure = ModelFailure::from(response.status, response.body))
        throw std::move(*failure);
    co_return std::move(response.body);
}

boost::asio::awaitable<ModelReply> ProviderClient::send(
    ModelRequest request, ProviderEndpoint endpoint, double timeout, CancellationToken token) const
{
    const auto body = request.body(endpoint.kind);
    auto providerRequest = ProviderRequest::make(endpoint, body.path, body.json);
    const Bytes answer = co_await fetch(std::move(providerRequest), timeout, token);

    ModelReply reply { ReplyParsing::usage(answer, endpoint.kind),
        ModelFailure(ModelFailure::Code::malformedResponse) };
    try {
        const std::string text = ReplyParsing::text(answer, endpoint.kind);
        if (isJsonObjectOrArray(text))
            reply.output = bytesOf(text);
    } catch (const ModelFailure& failure) {
        reply.output = failure;
    } catch (const std::exception&) {
        // malformedResponse, as set
    }
    co_return reply;
}

boost::asio::awaitable<std::vector<ModelInfo>> ProviderClient::listModels(
    ProviderEndpoint endpoint, double timeout, CancellationToken token) const
{
    switch (endpoint.kind) {
    case ModelKind::codex:
        throw ModelFailure(ModelFailure::Code::malformedResponse);
    case ModelKind::openAI:
    case ModelKind::compatible: {
        auto request = ProviderRequest::make(endpoint, "models", std::nullopt);
        const Bytes page = co_await fetch(std::move(request), timeout, token);
        auto models = decodeWire<IDList>(page).modelInfos(endpoint.kind);
        sortByID(models);
        co_return models;
    }
    case ModelKind::anthropic:
    case ModelKind::gemini:
    case ModelKind::openRouter:
        break;
    }
    co_return co_await listPages(std::move(endpoint), timeout, std::move(token));
}

boost::asio::awaitable<std::vector<ModelInfo>> ProviderClient::listPages(
    ProviderEndpoint endpoint, double timeout, CancellationToken token) const
{
    const double deadline = clock_->bootTime() + timeout;
    std::vector<ModelInfo> models;
    std::optional<std::string> sentCursor; // the cursor or token of the request just sent
    for (;;) {
        std::string path;
        switch (endpoint.kind) {
        case ModelKind::anthropic:
            path = "models?limit=1000";
            if (sentCursor)
                path += "&after_id=" + percentEncoded(*sentCursor);
            break;
        case ModelKind::gemini:
            path = "models?pageSize=1000";
            if (sentCursor)
                path += "&pageToken=" + percentEncoded(*sentCursor);
            break;
        default:
            path = "models/user?limit=" + std::to_string(OpenRouterPage::pageSize);
            if (!models.empty())
                path += "&offset=" + std::to_string(models.size());
            break;
        }
        const double remaining = deadline - clock_->bootTime();
        if (remaining <= 0)
            throw ModelFailure(ModelFailure::Code::timedOut);
        auto request = ProviderRequest::make(endpoint, path, std::nullopt);
        const Bytes body = co_await fetch(std::move(request), remaining, token);

        std::optional<std::string> next;
        if (endpoint.kind == ModelKind::anthropic) {
            const auto page = decodeWire<AnthropicPage>(body);
            std::ranges::move(page.modelInfos(), std::back_inserter(models));
            next = page.nextCursor();
        } else if (endpoint.kind == ModelKind::gemini) {
            const auto page = decodeWire<GeminiPage>(body);
            std::ranges::move(page.modelInfos(), std::back_inserter(models));
            next = page.nextToken();
        } else {
            const auto page = decodeWire<OpenRouterPage>(body);
            const std::size_t collected = models.size() + page.data.size();
            std::ranges::move(page.modelInfos(), std::back_inserter(models));
            if (!page.nextOffset(collected)) {
                sortByID(models);
                co_return models;
            }
            continue;
        }
        if (!next || next == sentCursor)
            co_return models;
        sentCursor = std::move(next);
    }
}

} // namespace quorvel
