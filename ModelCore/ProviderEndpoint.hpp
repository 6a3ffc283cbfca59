#pragma once

#include <optional>
#include <string>

#include "Foundation/Url.hpp"
#include "ModelCore/ModelKind.hpp"

namespace quorvel {

// The providers' public API hosts in front of their default paths; settings with these defaults.
struct ProviderHosts {
    std::string openAI = "https://api.openai.com";
    std::string anthropic = "https://api.anthropic.com";
    std::string gemini = "https://generativelanguage.googleapis.com";
    std::string openRouter = "https://openrouter.ai";
};

// Where one model call goes.
struct ProviderEndpoint {
    ModelKind kind;
    Url baseURL; // request paths are appended to it
    std::optional<std::string> apiKey; // never empty

    // None for codex (never over HTTP), for a compatible server without an address, and for a
    // key that would travel over plain http beyond this computer. Without a base URL the
    // provider's default API base is used; an empty key becomes none.
    static std::optional<ProviderEndpoint> make(ModelKind kind, const std::optional<Url>& baseURL,
        std::optional<std::string> apiKey, const ProviderHosts& hosts = {});

    bool operator==(const ProviderEndpoint&) const = default;
};

} // namespace quorvel
