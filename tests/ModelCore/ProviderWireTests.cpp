#include "ModelCore/ProviderWire.hpp"
#include "ModelCore/ReplyParsing.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace ProviderWire;

template <class Record> Record decoded(std::string_view body)
{
    return decodeWire<Record>(byteView(body));
}

template <class Record> bool fails(std::string_view body)
{
    try {
        decodeWire<Record>(byteView(body));
    } catch (const ModelFailure& failure) {
        return failure.code() == ModelFailure::Code::malformedResponse;
    }
    return false;
}

TEST(WireKeys, Conversion)
{
    struct Case {
        const char* key;
        const char* lowerCasing;
        const char* keepingCase;
    };
    const Case cases[] = {
        { "stop_reason", "stopReason", "stopReason" },
        { "stopReason", "stopReason", "stopReason" },
        { "StopReason", "StopReason", "StopReason" },
        { "STOP_REASON", "stopReason", "STOPREASON" },
        { "display_NAME", "displayName", "displayNAME" },
        { "_private_key_", "_privateKey_", "_privateKey_" },
        { "__a__b__", "__aB__", "__aB__" },
        { "___", "___", "___" },
        { "", "", "" },
        { "a", "a", "a" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertedKey(c.key, KeyConversion::lowerCasingWords), c.lowerCasing) << c.key;
        EXPECT_EQ(convertedKey(c.key, KeyConversion::keepingCase), c.keepingCase) << c.key;
    }
}

TEST(WireDecoding, AbsentNullAndUnknownKeys)
{
    const auto empty = decoded<OpenAIResponse>("{}");
    EXPECT_FALSE(empty.status);
    EXPECT_FALSE(empty.output);

    const auto anthropic = decoded<AnthropicResponse>(
        R"({"id":"msg_1","model":"m","stop_reason":null,"content":[{"type":"tool_use","id":"t"}],"usage":{"x":1}})");
    EXPECT_FALSE(anthropic.stopReason);
    ASSERT_TRUE(anthropic.content);
    EXPECT_EQ(anthropic.content->front().type, "tool_use");
    EXPECT_FALSE(anthropic.content->front().text);

    const auto gemini = decoded<GeminiResponse>(R"({"candidates":[{"index":0},{"content":{"parts":[{}]}}]})");
    EXPECT_FALSE(gemini.candidates->at(0).content);
    EXPECT_FALSE(gemini.candidates->at(1).content->parts->at(0).text);

    const auto chat = decoded<ChatResponse>(R"({"error":{"code":429,"message":"slow"}})");
    EXPECT_FALSE(chat.choices);
    EXPECT_EQ(chat.error->code, 429);
    EXPECT_EQ(chat.error->message, "slow");

    EXPECT_FALSE(
        decoded<ChatResponse>(R"({"choices":[{"message":{"content":null}}]})").choices->at(0).message->content);
}

TEST(WireDecoding, SnakeAndCamelCaseGiveTheSameRecord)
{
    const auto snake = decoded<ChatResponse>(R"({"choices":[{"finish_reason":"stop"}]})");
    const auto camel = decoded<ChatResponse>(R"({"choices":[{"finishReason":"stop"}]})");
    const auto capital = decoded<ChatResponse>(R"({"choices":[{"FinishReason":"stop"}]})");
    EXPECT_EQ(snake.choices->at(0).finishReason, "stop");
    EXPECT_EQ(camel.choices->at(0).finishReason, "stop");
    EXPECT_FALSE(capital.choices->at(0).finishReason);
}

TEST(WireDecoding, WrongTypesFailTheWholeBody)
{
    EXPECT_TRUE(fails<ChatResponse>(R"({"choices":[{"error":{"code":"500"}}]})"));
    EXPECT_TRUE(fails<ChatResponse>(R"({"error":{"code":1.5}})"));
    EXPECT_TRUE(fails<ChatResponse>(R"({"choices":[{"message":{"content":["a"]}}]})"));
    EXPECT_TRUE(fails<ChatResponse>(R"({"choices":[null]})"));
    EXPECT_TRUE(fails<ChatResponse>(R"({"choices":{}})"));
    EXPECT_TRUE(fails<OpenAIResponse>(R"([])"));
    EXPECT_TRUE(fails<OpenAIResponse>(R"({"status":1})"));
    EXPECT_TRUE(fails<OpenAIResponse>("{\"status\":\"\xFF\"}"));
    EXPECT_TRUE(fails<OpenAIResponse>(R"({"a":1} trailing)"));
    EXPECT_TRUE(fails<GeminiResponse>(""));
    EXPECT_FALSE(fails<ChatResponse>(R"({"error":{"code":4.0e2}})"));
}

TEST(TokenUsage, FromEveryProvider)
{
    struct Case {
        ModelKind kind;
        const char* body;
        std::optional<TokenUsage> expected;
    };
    const Case cases[] = {
        { ModelKind::anthropic,
            R"({"usage":{"input_tokens":100,"cache_read_input_tokens":50,"cache_creation_input_tokens":10,"output_tokens":7}})",
            TokenUsage { 160, 50, 7 } },
        { ModelKind::gemini,
            R"({"usageMetadata":{"promptTokenCount":1000,"cachedContentTokenCount":400,"candidatesTokenCount":50,"thoughtsTokenCount":200}})",
            TokenUsage { 1000, 400, 250 } },
        { ModelKind::openAI, R"({"usage":{"input_tokens":1200,"output_tokens":300}})", TokenUsage { 1200, 0, 300 } },
        { ModelKind::openAI,
            R"({"usage":{"input_tokens":1200,"input_tokens_details":{"cached_tokens":1024},"output_tokens":300,"output_tokens_details":{"reasoning_tokens":200}}})",
            TokenUsage { 1200, 1024, 300 } },
        { ModelKind::compatible, R"({"usage":{"completion_tokens":9}})", TokenUsage { 0, 0, 9 } },
        { ModelKind::openRouter,
            R"({"usage":{"prompt_tokens":30,"prompt_tokens_details":{"cached_tokens":10},"completion_tokens":5}})",
            TokenUsage { 30, 10, 5 } },
        { ModelKind::openAI, R"({"usage":{}})", TokenUsage { 0, 0, 0 } },
        { ModelKind::openAI, R"({"usage":null})", std::nullopt },
        { ModelKind::openAI, R"({"output":[]})", std::nullopt },
        { ModelKind::openAI, R"({"usage":{"input_tokens":"12"}})", std::nullopt },
        { ModelKind::compatible, R"({"usage":{"prompt_tokens_details":[]}})", std::nullopt },
        { ModelKind::gemini, "not json", std::nullopt },
        { ModelKind::codex, R"({"usage":{"input_tokens":1}})", std::nullopt },
        // Sums stop at the end of the range instead of wrapping.
        { ModelKind::anthropic, R"({"usage":{"input_tokens":9223372036854775807,"cache_read_input_tokens":5}})",
            TokenUsage { INT64_MAX, 5, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyParsing::usage(byteView(c.body), c.kind), c.expected) << rawValue(c.kind) << " " << c.body;
}

TEST(TokenUsage, ReadFromRefusedAndCutShortAnswersToo)
{
    const auto body = R"({"stop_reason":"max_tokens","content":[],"usage":{"input_tokens":3,"output_tokens":16000}})";
    EXPECT_THROW(ReplyParsing::text(byteView(body), ModelKind::anthropic), ModelFailure);
    EXPECT_EQ(ReplyParsing::usage(byteView(body), ModelKind::anthropic), (TokenUsage { 3, 0, 16000 }));
}

} // namespace
} // namespace quorvel
