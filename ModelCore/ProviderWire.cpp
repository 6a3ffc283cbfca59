#include "ModelCore/ProviderWire.hpp"

namespace quorvel::ProviderWire {

OpenAIResponse::Part OpenAIResponse::Part::read(const WireObject& object)
{
    return { object.optionalString("type"), object.optionalString("text") };
}

OpenAIResponse::Item OpenAIResponse::Item::read(const WireObject& object)
{
    return { object.optionalString("type"), object.optionalRecords<Part>("content") };
}

OpenAIResponse OpenAIResponse::read(const WireObject& object)
{
    return { object.optionalString("status"), object.optionalRecords<Item>("output") };
}

AnthropicResponse::Block AnthropicResponse::Block::read(const WireObject& object)
{
    return { object.optionalString("type"), object.optionalString("text") };
}

AnthropicResponse AnthropicResponse::read(const WireObject& object)
{
    return { object.optionalString("stopReason"), object.optionalRecords<Block>("content") };
}

GeminiResponse::Part GeminiResponse::Part::read(const WireObject& object)
{
    return { object.optionalString("text") };
}

GeminiResponse::Content GeminiResponse::Content::read(const WireObject& object)
{
    return { object.optionalRecords<Part>("parts") };
}

GeminiResponse::Candidate GeminiResponse::Candidate::read(const WireObject& object)
{
    return { object.optionalString("finishReason"), object.optionalRecord<Content>("content") };
}

GeminiResponse GeminiResponse::read(const WireObject& object)
{
    return { object.optionalRecords<Candidate>("candidates") };
}

ChatResponse::Failure ChatResponse::Failure::read(const WireObject& object)
{
    return { object.optionalInt64("code"), object.optionalString("message") };
}

ChatResponse::Message ChatResponse::Message::read(const WireObject& object)
{
    return { object.optionalString("content") };
}

ChatResponse::Choice ChatResponse::Choice::read(const WireObject& object)
{
    return { object.optionalRecord<Message>("message"), object.optionalString("finishReason"),
        object.optionalRecord<Failure>("error") };
}

ChatResponse ChatResponse::read(const WireObject& object)
{
    return { object.optionalRecords<Choice>("choices"), object.optionalRecord<Failure>("error") };
}

CachedTokens CachedTokens::read(const WireObject& object)
{
    return { object.optionalInt64("cachedTokens") };
}

OpenAIUsage::Usage OpenAIUsage::Usage::read(const WireObject& object)
{
    return { object.optionalInt64("inputTokens"), object.optionalRecord<CachedTokens>("inputTokensDetails"),
        object.optionalInt64("outputTokens") };
}

OpenAIUsage OpenAIUsage::read(const WireObject& object)
{
    return { object.optionalRecord<Usage>("usage") };
}

AnthropicUsage::Usage AnthropicUsage::Usage::read(const WireObject& object)
{
    return { object.optionalInt64("inputTokens"), object.optionalInt64("cacheReadInputTokens"),
        object.optionalInt64("cacheCreationInputTokens"), object.optionalInt64("outputTokens") };
}

AnthropicUsage AnthropicUsage::read(const WireObject& object)
{
    return { object.optionalRecord<Usage>("usage") };
}

GeminiUsage::Metadata GeminiUsage::Metadata::read(const WireObject& object)
{
    return { object.optionalInt64("promptTokenCount"), object.optionalInt64("cachedContentTokenCount"),
        object.optionalInt64("candidatesTokenCount"), object.optionalInt64("thoughtsTokenCount") };
}

GeminiUsage GeminiUsage::read(const WireObject& object)
{
    return { object.optionalRecord<Metadata>("usageMetadata") };
}

ChatUsage::Usage ChatUsage::Usage::read(const WireObject& object)
{
    return { object.optionalInt64("promptTokens"), object.optionalRecord<CachedTokens>("promptTokensDetails"),
        object.optionalInt64("completionTokens") };
}

ChatUsage ChatUsage::read(const WireObject& object)
{
    return { object.optionalRecord<Usage>("usage") };
}

} // namespace quorvel::ProviderWire
