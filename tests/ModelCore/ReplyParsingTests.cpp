#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/ReplyParsing.hpp"

#include <variant>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Code = ModelFailure::Code;
using Outcome = std::variant<std::string, ModelFailure>;

Outcome textOf(std::string_view body, ModelKind kind)
{
    try {
        return ReplyParsing::text(byteView(body), kind);
    } catch (const ModelFailure& failure) {
        return failure;
    }
}

const ModelFailure malformed(Code::malformedResponse);

std::string describe(const Outcome& outcome)
{
    if (const auto* text = std::get_if<std::string>(&outcome))
        return "text \"" + *text + "\"";
    return std::get<ModelFailure>(outcome).what();
}

struct TextCase {
    ModelKind kind;
    const char* body;
    Outcome expected;
};

void expectAll(std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases) {
        const auto outcome = textOf(c.body, c.kind);
        EXPECT_EQ(outcome, c.expected) << rawValue(c.kind) << " " << c.body << "\n  gave " << describe(outcome);
    }
}

TEST(ReplyText, OpenAIResponses)
{
    const auto kind = ModelKind::openAI;
    expectAll({
        { kind,
            R"({"status":"completed","output":[{"type":"reasoning","summary":[]},
             {"type":"message","content":[{"type":"output_text","text":"{\"a\":"},{"type":"output_text","text":"1}"}]}]})",
            std::string(R"({"a":1})") },
        { kind,
            R"({"output":[{"type":"message","content":[{"type":"output_text","text":"{}"},{"type":"refusal","refusal":"no"}]}]})",
            malformed },
        { kind,
            R"({"status":"incomplete","output":[{"type":"message","content":[{"type":"output_text","text":"{}"}]}]})",
            malformed },
        { kind, R"({"output":[{"type":"reasoning"}]})", malformed },
        { kind, R"({"output":[{"type":"message","content":[{"type":"output_text"}]}]})", malformed },
        { kind, R"({"output":[{"type":"message"},{"type":"message","content":[{"type":"output_text","text":"[]"}]}]})",
            std::string("[]") },
        { kind, R"({})", malformed },
        { kind, R"({"output":"text"})", malformed },
        { kind, "not json", malformed },
    });
}

TEST(ReplyText, AnthropicMessages)
{
    const auto kind = ModelKind::anthropic;
    expectAll({
        { kind, R"({"stop_reason":"max_tokens","content":[{"type":"text","text":"{}"}]})", malformed },
        { kind, R"({"stop_reason":"refusal","content":[{"type":"text","text":"{}"}]})", malformed },
        { kind,
            R"({"stop_reason":"end_turn","content":[{"type":"text","text":"{\"a\""},{"type":"thinking","thinking":"x"},
             {"type":"text","text":":2}"}]})",
            std::string(R"({"a":2})") },
        { kind, R"({"stop_reason":null,"content":[{"type":"tool_use"}]})", std::string() },
        { kind, R"({"content":[{"type":"text","text":5}]})", malformed },
    });
}

TEST(ReplyText, GeminiGenerateContent)
{
    const auto kind = ModelKind::gemini;
    expectAll({
        { kind, R"({"candidates":[{"finishReason":"SAFETY"},{"content":{"parts":[{"text":"{}"}]}}]})", malformed },
        { kind, R"({"candidates":[{"content":{"parts":[{"text":"{\"b\":"},{"inlineData":{}},{"text":"3}"}]}}]})",
            std::string(R"({"b":3})") },
        { kind, R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"[1]"}]}}]})",
            std::string("[1]") },
        { kind, R"({"candidates":[{"finishReason":"STOP"}]})", std::string() },
        { kind, R"({"candidates":[]})", malformed },
        { kind, R"({"promptFeedback":{}})", malformed },
    });
}

TEST(ReplyText, ChatCompletions)
{
    const auto kind = ModelKind::compatible;
    expectAll({
        { kind, R"({"choices":[{"message":{"content":"```json\n{\"c\":4}\n```"},"finish_reason":"stop"}]})",
            std::string(R"({"c":4})") },
        { kind, R"({"choices":[{"message":{"content":"```"}}]})", std::string("```") },
        { kind, R"({"choices":[{"message":{"content":"{}"},"finish_reason":"length"}]})", std::string("{}") },
        { kind, R"({"choices":[{"message":{"content":"{}"},"finish_reason":"error"}]})", malformed },
        { kind, R"({"choices":[{"message":{"content":null}}]})", malformed },
        { kind, R"({"choices":[{"finish_reason":"stop"}]})", malformed },
        { kind, R"({"choices":[]})", malformed },
        { kind, R"({"error":{"code":401,"message":"bad key"}})", ModelFailure(Code::keyRejected) },
        { kind, R"({"error":{"message":"boom"}})", ModelFailure(Code::serverError) },
        { kind, R"({"error":{"code":404,"message":"No such model\nsecond line"}})",
            ModelFailure::rejected(LocalizedText::verbatim("No such model")) },
        { kind, R"({"error":{"code":200}})", ModelFailure(Code::serverError) },
        { kind, R"({"error":{"code":429},"choices":[{"message":{"content":"{}"}}]})", ModelFailure(Code::rateLimited) },
        { kind, R"({"choices":[{"error":{"code":502,"message":"upstream"},"message":{"content":"{}"}}]})",
            ModelFailure(Code::serverError) },
        { kind, R"({"choices":[{"error":{"code":"502"}}]})", malformed },
        { kind, R"({"choices":[{"message":{"content":{"a":1}}}]})", malformed },
    });
    EXPECT_EQ(
        textOf(R"({"choices":[{"message":{"content":"{}"}}]})", ModelKind::openRouter), Outcome(std::string("{}")));
}

TEST(ReplyText, CodexHasNoHttpAnswer)
{
    EXPECT_EQ(textOf(R"({"choices":[{"message":{"content":"{}"}}]})", ModelKind::codex), Outcome(malformed));
}

TEST(ReplyText, StripCodeFence)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "  {\"a\":1}\n", "{\"a\":1}" },
        { "```json\n{\"a\":1}\n```", "{\"a\":1}" },
        { "\n```\n[1,2]\n```\n", "[1,2]" },
        { "```json\r\n{}\r\n```", "{}" },
        { "```", "```" },
        { "```{}```", "```{}```" },
        { "```\n```", "" },
        { "```json\n{}", "```json\n{}" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyParsing::stripCodeFence(c.text), c.expected) << c.text;
}

TEST(ProviderErrors, StatusMapping)
{
    struct Case {
        std::int64_t status;
        const char* body;
        std::optional<ModelFailure> expected;
    };
    const auto rejected = [](const char* reason) { return ModelFailure::rejected(LocalizedText::verbatim(reason)); };
    const Case cases[] = {
        { 200, "", std::nullopt },
        { 204, "whatever", std::nullopt },
        { 299, "", std::nullopt },
        { 400,
            R"({"error":{"code":400,"message":"API key not valid.","details":[{"@type":"x"},{"reason":"API_KEY_INVALID"}]}})",
            ModelFailure(ModelFailure::Code::keyRejected) },
        { 400, R"({"error":{"message":"  Bad schema  \n at line 2"}})", rejected("Bad schema") },
        { 401, "", ModelFailure(ModelFailure::Code::keyRejected) },
        { 403, "{}", ModelFailure(ModelFailure::Code::keyRejected) },
        { 429, "slow down", ModelFailure(ModelFailure::Code::rateLimited) },
        { 500, "", ModelFailure(ModelFailure::Code::serverError) },
        { 503, "<html>", ModelFailure(ModelFailure::Code::serverError) },
        { 599, "", ModelFailure(ModelFailure::Code::serverError) },
        { 404, "Not found\nline two\nline three", rejected("Not found") },
        { 302, "", rejected("") },
        { 600, "", rejected("") },
        { 199, R"({"error":"plain error text"})", rejected("plain error text") },
        { 400, R"({"error":{"details":[{"reason":"API_KEY_INVALID"}]},"x":1})",
            ModelFailure(ModelFailure::Code::keyRejected) },
        { 418, R"({"error":{"message":"   "},"other":1})", rejected(R"({"error":{"message":"   "},"other":1})") },
    };
    for (const auto& c : cases) {
        const auto failure = ModelFailure::from(c.status, byteView(c.body));
        EXPECT_EQ(failure, c.expected) << c.status << " " << c.body << " gave "
                                       << (failure ? failure->what() : std::string("none"));
    }
}

TEST(ProviderErrors, MessageCandidatesAndLength)
{
    EXPECT_EQ(ModelFailure::providerMessage(byteView(std::string(300, 'x'))), std::string(200, 'x'));
    // Characters, not bytes: 300 Korean syllables keep 200 whole ones.
    std::string korean;
    for (int i = 0; i < 300; ++i)
        korean += "가";
    EXPECT_EQ(ModelFailure::providerMessage(byteView(korean)), korean.substr(0, 600));
    EXPECT_EQ(ModelFailure::providerMessage(byteView("")), "");
    EXPECT_EQ(ModelFailure::providerMessage(byteView(" \n\t ")), "");
    EXPECT_EQ(
        ModelFailure::providerMessage(byteView(R"({"error":{"message":"  \t"}})")), R"({"error":{"message":"  \t"}})");
    EXPECT_EQ(ModelFailure::providerMessage(byteView(R"({"error":{"message":"\n\n  first \t\nsecond"}})")), "first");
    EXPECT_EQ(ModelFailure::providerMessage(byteView(R"(["array"])")), R"(["array"])");
    EXPECT_EQ(ModelFailure::providerMessage(Bytes { 'a', 0xFF, 'b' }),
        "a\xEF\xBF\xBD"
        "b");
}

TEST(ProviderErrors, InvalidKeyBodyAndTransport)
{
    EXPECT_TRUE(ModelFailure::isInvalidKeyBody(byteView(R"({"error":{"details":[{"reason":"API_KEY_INVALID"}]}})")));
    EXPECT_FALSE(ModelFailure::isInvalidKeyBody(byteView(R"({"error":{"details":[{"reason":"api_key_invalid"}]}})")));
    EXPECT_FALSE(ModelFailure::isInvalidKeyBody(byteView(R"({"error":{"details":{"reason":"API_KEY_INVALID"}}})")));
    EXPECT_FALSE(ModelFailure::isInvalidKeyBody(byteView(R"({"details":[{"reason":"API_KEY_INVALID"}]})")));
    EXPECT_FALSE(ModelFailure::isInvalidKeyBody(byteView("API_KEY_INVALID")));

    EXPECT_EQ(ModelFailure::from(ModelFailure::TransportError::timedOut), ModelFailure(Code::timedOut));
    EXPECT_EQ(ModelFailure::from(ModelFailure::TransportError::other), ModelFailure(Code::unreachable));
}

} // namespace
} // namespace quorvel
