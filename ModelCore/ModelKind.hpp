#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "Foundation/Url.hpp"
#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

// Which provider a connection uses. `codex` is the codex command-line tool on this computer;
// `compatible` an OpenAI-compatible chat-completions server at an address the user gives; the
// others are the providers' public HTTP APIs, reached with an API key.
enum class ModelKind { codex, openAI, anthropic, gemini, openRouter, compatible };

inline constexpr std::array allModelKinds { ModelKind::codex, ModelKind::openAI, ModelKind::anthropic,
    ModelKind::gemini, ModelKind::openRouter, ModelKind::compatible };

std::string_view rawValue(ModelKind kind);
// Case-sensitive: "openAI" is a kind, "openai" is not.
std::optional<ModelKind> modelKindFrom(std::string_view rawValue);

LocalizedText title(ModelKind kind);
LocalizedText shortName(ModelKind kind);
// The provider's page where API keys are made; none for codex and compatible servers.
std::optional<Url> keyPage(ModelKind kind);
inline bool isCompatible(ModelKind kind)
{
    return kind == ModelKind::compatible;
}

} // namespace quorvel
