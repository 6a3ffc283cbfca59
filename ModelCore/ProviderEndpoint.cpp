#include "ModelCore/ProviderEndpoint.hpp"

#include "ModelCore/ServerAddress.hpp"

namespace quorvel {
namespace {

std::optional<Url> defaultBase(ModelKind kind, const ProviderHosts& hosts)
{
    switch (kind) {
    case ModelKind::openAI:
        return Url::parse(hosts.openAI + "/v1");
    case ModelKind::anthropic:
        return Url::parse(hosts.anthropic + "/v1");
    case ModelKind::gemini:
        return Url::parse(hosts.gemini + "/v1beta");
    case ModelKind::openRouter:
        return Url::parse(hosts.openRouter + "/api/v1");
    case ModelKind::codex:
    case ModelKind::compatible:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<ProviderEndpoint> ProviderEndpoint::make(
    ModelKind kind, const std::optional<Url>& baseURL, std::optional<std::string> apiKey, const ProviderHosts& hosts)
{
    if (kind == ModelKind::codex)
        return std::nullopt;
    auto base = baseURL ? baseURL : defaultBase(kind, hosts);
    if (!base)
        return std::nullopt;
    if (apiKey && apiKey->empty())
        apiKey.reset();
    if (apiKey && !ServerAddress::allowsKey(*base))
        return std::nullopt;
    return ProviderEndpoint { kind, std::move(*base), std::move(apiKey) };
}

} // namespace quorvel
