#include "ModelCore/ModelKind.hpp"

namespace quorvel {

LocalizedText title(ModelKind kind)
{
    switch (kind) {
    case ModelKind::codex:
        return LocalizedText::key("modelKindCodexTitle");
    case ModelKind::openAI:
        return LocalizedText::verbatim("OpenAI API");
    case ModelKind::anthropic:
        return LocalizedText::verbatim("Anthropic API");
    case ModelKind::gemini:
        return LocalizedText::verbatim("Gemini API");
    case ModelKind::openRouter:
        return LocalizedText::verbatim("OpenRouter API");
    case ModelKind::compatible:
        return LocalizedText::key("modelKindCompatibleTitle");
    }
    return LocalizedText::verbatim({});
}

LocalizedText shortName(ModelKind kind)
{
    switch (kind) {
    case ModelKind::codex:
        return LocalizedText::verbatim("Codex");
    case ModelKind::openAI:
        return LocalizedText::verbatim("OpenAI");
    case ModelKind::anthropic:
        return LocalizedText::verbatim("Anthropic");
    case ModelKind::gemini:
        return LocalizedText::verbatim("Gemini");
    case ModelKind::openRouter:
        return LocalizedText::verbatim("OpenRouter");
    case ModelKind::compatible:
        return LocalizedText::key("modelKindCompatibleShortName");
    }
    return LocalizedText::verbatim({});
}

std::optional<Url> keyPage(ModelKind kind)
{
    switch (kind) {
    case ModelKind::openAI:
        return Url::parse("https://platform.openai.com/api-keys");
    case ModelKind::anthropic:
        return Url::parse("https://console.anthropic.com/settings/keys");
    case ModelKind::gemini:
        return Url::parse("https://aistudio.google.com/apikey");
    case ModelKind::openRouter:
        return Url::parse("https://openrouter.ai/settings/keys");
    case ModelKind::codex:
    case ModelKind::compatible:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quorvel
