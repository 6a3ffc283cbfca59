#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/JsonFwd.hpp"
#include "Foundation/Url.hpp"
#include "ModelCore/ProviderEndpoint.hpp"

namespace quorvel {

// One HTTP request to a provider, ready for the HTTP layer: a POST with a compact JSON body, or
// a GET without one, and the provider's authentication headers.
struct ProviderRequest {
    // The version header every Anthropic request carries, with or without a key.
    static constexpr std::string_view anthropicVersion = "2026-10-21";

    std::string method;
    Url url;
    std::vector<std::pair<std::string, std::string>> headers; // in the order they are sent
    std::string body; // empty for a GET

    // The URL is the endpoint's base without trailing slashes, one "/" and the path; throws
    // ModelFailure unreachable when that is no URL. Codex has no HTTP requests (malformedResponse).
    static ProviderRequest make(
        const ProviderEndpoint& endpoint, std::string_view path, const std::optional<Json>& body);
};

} // namespace quorvel
