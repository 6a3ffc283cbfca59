#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "Foundation/RawValue.hpp"
#include "Foundation/Url.hpp"
#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

// Which provider a connection uses. `codex` is the codex command-line tool on this computer;
// `compatible` an OpenAI-compatible chat-completions server at an address the user gives; the
// others are the providers' public HTTP APIs, reached with an API key.
enum class ModelKind { codex, openAI, anthropic, gemini, openRouter, compatible };

constexpr auto rawValueTable(ModelKind)
{
    return std::to_array<RawValueCase<ModelKind>>({
        { ModelKind::codex, "codex" },
        { ModelKind::openAI, "openAI" },
        { ModelKind::anthropic, "anthropic" },
        { ModelKind::gemini, "gemini" },
        { ModelKind::openRouter, "openRouter" },
        { ModelKind::compatible, "compatible" },
    });
}

LocalizedText title(ModelKind kind);
LocalizedText shortName(ModelKind kind);
// The provider's page where API keys are made; none for codex and compatible servers.
std::optional<Url> keyPage(ModelKind kind);
inline bool isCompatible(ModelKind kind)
{
    return kind == ModelKind::compatible;
}

} // namespace quorvel
