#include "ModelCore/ReplyParsing.hpp"

#include "Foundation/Json.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/PlainText.hpp"
#include "ModelCore/ProviderWire.hpp"

namespace quorvel::ReplyParsing {
namespace {

using namespace ProviderWire;

[[noreturn]] void failMalformed()
{
    throw ModelFailure(ModelFailure::Code::malformedResponse);
}

std::string openAIText(const OpenAIResponse& response)
{
    if (response.status == "incomplete")
        failMalformed();
    std::string answer;
    for (const auto& item : response.output.value_or(std::vector<OpenAIResponse::Item> {})) {
        if (item.type != "message" || !item.content)
            continue;
        for (const auto& part : *item.content) {
            if (part.type == "refusal")
                failMalformed();
            if (part.type == "output_text" && part.text)
                answer += *part.text;
        }
    }
    if (answer.empty())
        failMalformed();
    return answer;
}

std::string anthropicText(const AnthropicResponse& response)
{
    if (response.stopReason == "refusal" || response.stopReason == "max_tokens")
        failMalformed();
    std::string answer;
    for (const auto& block : response.content.value_or(std::vector<AnthropicResponse::Block> {})) {
        if (block.type == "text" && block.text)
            answer += *block.text;
    }
    return answer;
}

std::string geminiText(const GeminiResponse& response)
{
    if (!response.candidates || response.candidates->empty())
        failMalformed();
    const auto& candidate = response.candidates->front();
    if (candidate.finishReason && *candidate.finishReason != "STOP")
        failMalformed();
    std::string answer;
    if (candidate.content && candidate.content->parts) {
        for (const auto& part : *candidate.content->parts) {
            if (part.text)
                answer += *part.text;
        }
    }
    return answer;
}

// The failure an error object inside a chat-completions answer stands for.
ModelFailure chatFailure(const ChatResponse::Failure& failure)
{
    const Json body { { "error", { { "message", failure.message.value_or("") } } } };
    const auto text = canonicalJson(body);
    return ModelFailure::from(failure.code.value_or(500), byteView(text))
        .value_or(ModelFailure(ModelFailure::Code::serverError));
}

std::string chatText(const ChatResponse& response)
{
    if (response.error)
        throw chatFailure(*response.error);
    if (!response.choices || response.choices->empty())
        failMalformed();
    const auto& choice = response.choices->front();
    if (choice.error)
        throw chatFailure(*choice.error);
    if (choice.finishReason == "error" || !choice.message || !choice.message->content)
        failMalformed();
    return stripCodeFence(*choice.message->content);
}

std::int64_t sum(std::initializer_list<std::optional<std::int64_t>> counts)
{
    std::int64_t total = 0;
    for (const auto& count : counts)
        total = addingCounts(total, count.value_or(0));
    return total;
}

std::optional<std::int64_t> cached(const std::optional<CachedTokens>& details)
{
    return details ? details->cachedTokens : std::nullopt;
}

template <class Record, class Build> std::optional<TokenUsage> usageOf(ByteView body, Build build)
{
    try {
        return build(decodeWire<Record>(body));
    } catch (const ModelFailure&) {
        return std::nullopt;
    }
}

} // namespace

std::string text(ByteView body, ModelKind kind)
{
    switch (kind) {
    case ModelKind::codex:
        failMalformed();
    case ModelKind::openAI:
        return openAIText(decodeWire<OpenAIResponse>(body));
    case ModelKind::anthropic:
        return anthropicText(decodeWire<AnthropicResponse>(body));
    case ModelKind::gemini:
        return geminiText(decodeWire<GeminiResponse>(body));
    case ModelKind::openRouter:
    case ModelKind::compatible:
        return chatText(decodeWire<ChatResponse>(body));
    }
    failMalformed();
}

std::string stripCodeFence(std::string_view text)
{
    text = PlainText::trimmed(text);
    if (!text.starts_with("```") || !text.ends_with("```"))
        return std::string(text);
    const auto lineBreak = text.find_first_of("\r\n");
    if (lineBreak == std::string_view::npos)
        return std::string(text);
    auto inner = text.substr(lineBreak + (text.substr(lineBreak).starts_with("\r\n") ? 2 : 1));
    inner.remove_suffix(std::min<std::size_t>(3, inner.size()));
    return std::string(PlainText::trimmed(inner));
}

std::optional<TokenUsage> usage(ByteView body, ModelKind kind)
{
    switch (kind) {
    case ModelKind::codex:
        return std::nullopt;
    case ModelKind::openAI:
        return usageOf<OpenAIUsage>(body, [](const OpenAIUsage& record) -> std::optional<TokenUsage> {
            if (!record.usage)
                return std::nullopt;
            const auto& usage = *record.usage;
            return TokenUsage { usage.inputTokens.value_or(0), cached(usage.inputTokensDetails).value_or(0),
                usage.outputTokens.value_or(0) };
        });
    case ModelKind::anthropic:
        return usageOf<AnthropicUsage>(body, [](const AnthropicUsage& record) -> std::optional<TokenUsage> {
            if (!record.usage)
                return std::nullopt;
            const auto& usage = *record.usage;
            return TokenUsage { sum({ usage.inputTokens, usage.cacheReadInputTokens, usage.cacheCreationInputTokens }),
                usage.cacheReadInputTokens.value_or(0), usage.outputTokens.value_or(0) };
        });
    case ModelKind::gemini:
        return usageOf<GeminiUsage>(body, [](const GeminiUsage& record) -> std::optional<TokenUsage> {
            if (!record.usageMetadata)
                return std::nullopt;
            const auto& metadata = *record.usageMetadata;
            return TokenUsage { metadata.promptTokenCount.value_or(0), metadata.cachedContentTokenCount.value_or(0),
                sum({ metadata.candidatesTokenCount, metadata.thoughtsTokenCount }) };
        });
    case ModelKind::openRouter:
    case ModelKind::compatible:
        return usageOf<ChatUsage>(body, [](const ChatUsage& record) -> std::optional<TokenUsage> {
            if (!record.usage)
                return std::nullopt;
            const auto& usage = *record.usage;
            return TokenUsage { usage.promptTokens.value_or(0), cached(usage.promptTokensDetails).value_or(0),
                usage.completionTokens.value_or(0) };
        });
    }
    return std::nullopt;
}

} // namespace quorvel::ReplyParsing
