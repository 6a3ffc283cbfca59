#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/WireObject.hpp"

// The parts of the providers' answer bodies the system reads: one answer record per dialect and
// one usage record per provider, each decoded from the whole body on its own. Every field is
// optional; a field of the wrong JSON type fails the whole decode.
namespace quorvel::ProviderWire {

// Responses-style answer (openAI).
struct OpenAIResponse {
    struct Part {
        std::optional<std::string> type; // "output_text" carries text, "refusal" refuses
        std::optional<std::string> text;
        static Part read(const WireObject& object);
    };
    struct Item {
        std::optional<std::string> type; // only "message" items are read
        std::optional<std::vector<Part>> content;
        static Item read(const WireObject& object);
    };

    std::optional<std::string> status; // "incomplete" is an answer cut short
    std::optional<std::vector<Item>> output;
    static OpenAIResponse read(const WireObject& object);
};

// Messages-style answer (anthropic).
struct AnthropicResponse {
    struct Block {
        std::optional<std::string> type;
        std::optional<std::string> text;
        static Block read(const WireObject& object);
    };

    std::optional<std::string> stopReason;
    std::optional<std::vector<Block>> content;
    static AnthropicResponse read(const WireObject& object);
};

// generateContent answer (gemini).
struct GeminiResponse {
    struct Part {
        std::optional<std::string> text;
        static Part read(const WireObject& object);
    };
    struct Content {
        std::optional<std::vector<Part>> parts;
        static Content read(const WireObject& object);
    };
    struct Candidate {
        std::optional<std::string> finishReason;
        std::optional<Content> content;
        static Candidate read(const WireObject& object);
    };

    std::optional<std::vector<Candidate>> candidates;
    static GeminiResponse read(const WireObject& object);
};

// Chat-completions answer (openRouter, compatible).
struct ChatResponse {
    struct Failure {
        std::optional<std::int64_t> code;
        std::optional<std::string> message;
        static Failure read(const WireObject& object);
    };
    struct Message {
        std::optional<std::string> content;
        static Message read(const WireObject& object);
    };
    struct Choice {
        std::optional<Message> message;
        std::optional<std::string> finishReason;
        std::optional<Failure> error;
        static Choice read(const WireObject& object);
    };

    std::optional<std::vector<Choice>> choices;
    std::optional<Failure> error; // a failure inside an answer whose HTTP status was accepted
    static ChatResponse read(const WireObject& object);
};

// Input tokens served from the prompt cache (openAI and chat completions).
struct CachedTokens {
    std::optional<std::int64_t> cachedTokens;
    static CachedTokens read(const WireObject& object);
};

struct OpenAIUsage {
    struct Usage {
        std::optional<std::int64_t> inputTokens;
        std::optional<CachedTokens> inputTokensDetails;
        std::optional<std::int64_t> outputTokens;
        static Usage read(const WireObject& object);
    };

    std::optional<Usage> usage;
    static OpenAIUsage read(const WireObject& object);
};

struct AnthropicUsage {
    struct Usage {
        std::optional<std::int64_t> inputTokens; // outside the two cache counts
        std::optional<std::int64_t> cacheReadInputTokens;
        std::optional<std::int64_t> cacheCreationInputTokens;
        std::optional<std::int64_t> outputTokens;
        static Usage read(const WireObject& object);
    };

    std::optional<Usage> usage;
    static AnthropicUsage read(const WireObject& object);
};

struct GeminiUsage {
    struct Metadata {
        std::optional<std::int64_t> promptTokenCount;
        std::optional<std::int64_t> cachedContentTokenCount;
        std::optional<std::int64_t> candidatesTokenCount;
        std::optional<std::int64_t> thoughtsTokenCount;
        static Metadata read(const WireObject& object);
    };

    std::optional<Metadata> usageMetadata;
    static GeminiUsage read(const WireObject& object);
};

struct ChatUsage {
    struct Usage {
        std::optional<std::int64_t> promptTokens;
        std::optional<CachedTokens> promptTokensDetails;
        std::optional<std::int64_t> completionTokens;
        static Usage read(const WireObject& object);
    };

    std::optional<Usage> usage;
    static ChatUsage read(const WireObject& object);
};

} // namespace quorvel::ProviderWire
