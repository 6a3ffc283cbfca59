#include "ModelCore/ProviderRequest.hpp"

#include "Foundation/Json.hpp"
#include "ModelCore/ModelFailure.hpp"

namespace quorvel {

ProviderRequest ProviderRequest::make(
    const ProviderEndpoint& endpoint, std::string_view path, const std::optional<Json>& body)
{
    if (endpoint.kind == ModelKind::codex)
        throw ModelFailure(ModelFailure::Code::malformedResponse);
    std::string_view base = endpoint.baseURL.text();
    while (base.ends_with('/'))
        base.remove_suffix(1);
    auto url = Url::parse(std::string(base) + "/" + std::string(path));
    if (!url)
        throw ModelFailure(ModelFailure::Code::unreachable);

    ProviderRequest request { "GET", std::move(*url), {}, {} };
    if (endpoint.apiKey) {
        switch (endpoint.kind) {
        case ModelKind::openAI:
        case ModelKind::openRouter:
        case ModelKind::compatible:
            request.headers.emplace_back("Authorization", "Bearer " + *endpoint.apiKey);
            break;
        case ModelKind::anthropic:
            request.headers.emplace_back("x-api-key", *endpoint.apiKey);
            break;
        case ModelKind::gemini:
            request.headers.emplace_back("x-goog-api-key", *endpoint.apiKey);
            break;
        case ModelKind::codex:
            break;
        }
    }
    if (endpoint.kind == ModelKind::anthropic)
        request.headers.emplace_back("anthropic-version", std::string(anthropicVersion));
    if (body) {
        try {
            request.body = canonicalJson(*body);
        } catch (const JsonError&) {
            throw ModelFailure(ModelFailure::Code::malformedResponse);
        }
        request.method = "POST";
        request.headers.emplace_back("Content-Type", "application/json");
    }
    return request;
}

} // namespace quorvel
