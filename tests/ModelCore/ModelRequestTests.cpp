#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/ModelRequest.hpp"
#include "ModelCore/ProviderRequest.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TestPaths.hpp"


#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr const char* schema
    = R"({"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"additionalProperties":false})";

Json fixture(const std::string& name)
{
    return parseJson(test::contentsOf((test::sourcePath("tests/ModelCore/data") / name).string()));
}

std::string modelFor(ModelKind kind)
{
    switch (kind) {
    case ModelKind::openAI:
        return "gpt-5-mini";
    case ModelKind::anthropic:
        return "claude-sonnet-4-5";
    case ModelKind::gemini:
        return "models/gemini-2.5-flash";
    default:
        return "vendor/model-1";
    }
}

ModelRequest request(ModelKind kind, bool withImagesAndEffort)
{
    std::vector<Bytes> images;
    if (withImagesAndEffort)
        images = { Bytes { 0xFF, 0xD8, 0xFF }, bytesOf("hi!") };
    return ModelRequest::make(modelFor(kind), std::string("Rules"), "Judge this.", schema, std::move(images),
        withImagesAndEffort ? std::optional(Effort::xhigh) : std::nullopt);
}

std::optional<std::string> header(const ProviderRequest& request, std::string_view name)
{
    for (const auto& [key, value] : request.headers) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

ModelFailure failureOf(const ModelRequest& request, ModelKind kind)
{
    try {
        request.body(kind);
    } catch (const ModelFailure& failure) {
        return failure;
    }
    ADD_FAILURE() << "no failure";
    return ModelFailure(ModelFailure::Code::codexFailed);
}

TEST(ModelRequest, BodiesMatchTheCheckedInFixtures)
{
    const struct {
        ModelKind kind;
        const char* path;
    } kinds[] = {
        { ModelKind::openAI, "responses" },
        { ModelKind::anthropic, "messages" },
        { ModelKind::gemini, "models/gemini-2.5-flash:generateContent" },
        { ModelKind::openRouter, "chat/completions" },
        { ModelKind::compatible, "chat/completions" },
    };
    for (const auto& [kind, path] : kinds) {
        for (const bool full : { false, true }) {
            const auto name = "request-" + std::string(rawValue(kind)) + (full ? "-images-effort" : "-plain") + ".json";
            const auto body = request(kind, full).body(kind);
            EXPECT_EQ(body.path, path) << name;
            EXPECT_EQ(body.json, fixture(name)) << name << "\n" << canonicalJson(body.json, JsonStyle::pretty);
        }
    }
}

TEST(ModelRequest, ChatCompletionsNeverCarryAnEffort)
{
    auto withEffort = request(ModelKind::compatible, false);
    withEffort.effort = Effort::high;
    EXPECT_EQ(withEffort.body(ModelKind::compatible).json, fixture("request-compatible-plain.json"));
}

TEST(ModelRequest, InstructionsGoInFrontOfThePrompt)
{
    EXPECT_EQ(ModelRequest::make("m", std::string(), "P", "{}", {}, std::nullopt).prompt, "\n\nP");
    EXPECT_EQ(ModelRequest::make("m", std::nullopt, "P", "{}", {}, std::nullopt).prompt, "P");
}

TEST(ModelRequest, SchemaMustBeAJsonObjectBeforeAnythingElse)
{
    const auto notObject = ModelFailure::rejected(LocalizedText::key("modelFailureSchemaNotObject"));
    for (const char* text : { "[]", "not json", "", "\"{}\"" }) {
        const auto bad = ModelRequest::make("m", std::nullopt, "p", text, {}, std::nullopt);
        EXPECT_EQ(failureOf(bad, ModelKind::openAI), notObject) << text;
        EXPECT_EQ(failureOf(bad, ModelKind::codex), notObject) << text;
    }
    const auto empty = ModelRequest::make("m", std::nullopt, "p", "{}", {}, std::nullopt);
    EXPECT_EQ(empty.body(ModelKind::openAI).json["text"]["format"]["schema"], Json::object());
    EXPECT_EQ(failureOf(empty, ModelKind::codex), ModelFailure(ModelFailure::Code::malformedResponse));
}

TEST(ProviderRequest, PostsCompactJsonWithTheKindsHeaders)
{
    const auto endpoint = ProviderEndpoint::make(ModelKind::anthropic, Url::parse("https://a.test/v1//"), "sk-ant");
    const auto body = request(ModelKind::anthropic, false).body(ModelKind::anthropic);
    const auto http = ProviderRequest::make(*endpoint, body.path, body.json);
    EXPECT_EQ(http.method, "POST");
    EXPECT_EQ(http.url.text(), "https://a.test/v1/messages");
    EXPECT_EQ(http.headers,
        (std::vector<std::pair<std::string, std::string>> {
            { "x-api-key", "sk-ant" },
            { "anthropic-version", "2026-10-21" },
            { "Content-Type", "application/json" },
        }));
    EXPECT_EQ(http.body, canonicalJson(body.json));
    EXPECT_EQ(parseJson(http.body), fixture("request-anthropic-plain.json"));
}

TEST(ProviderRequest, AuthenticationByKind)
{
    struct Case {
        ModelKind kind;
        const char* header;
        const char* value;
    };
    const Case cases[] = {
        { ModelKind::openAI, "Authorization", "Bearer k" },
        { ModelKind::openRouter, "Authorization", "Bearer k" },
        { ModelKind::compatible, "Authorization", "Bearer k" },
        { ModelKind::anthropic, "x-api-key", "k" },
        { ModelKind::gemini, "x-goog-api-key", "k" },
    };
    for (const auto& c : cases) {
        const auto endpoint = ProviderEndpoint::make(c.kind, Url::parse("https://p.test/v1"), "k");
        const auto http = ProviderRequest::make(*endpoint, "models", std::nullopt);
        EXPECT_EQ(http.method, "GET");
        EXPECT_EQ(http.body, "");
        EXPECT_EQ(header(http, c.header), c.value) << rawValue(c.kind);
        EXPECT_EQ(header(http, "Content-Type"), std::nullopt);
        EXPECT_EQ(http.headers.size(), c.kind == ModelKind::anthropic ? 2u : 1u) << rawValue(c.kind);
    }

    const auto keyless = ProviderEndpoint::make(ModelKind::anthropic, std::nullopt, std::nullopt);
    const auto http = ProviderRequest::make(*keyless, "models?limit=1000", std::nullopt);
    EXPECT_EQ(http.url.text(), "https://api.anthropic.com/v1/models?limit=1000");
    EXPECT_EQ(
        http.headers, (std::vector<std::pair<std::string, std::string>> { { "anthropic-version", "2026-10-21" } }));
}

TEST(ProviderRequest, PathThatMakesNoUrlIsUnreachable)
{
    const auto endpoint = ProviderEndpoint::make(ModelKind::compatible, Url::parse("http://localhost:1"), std::nullopt);
    try {
        ProviderRequest::make(*endpoint, "models/a b:generateContent", std::nullopt);
        FAIL();
    } catch (const ModelFailure& failure) {
        EXPECT_EQ(failure.code(), ModelFailure::Code::unreachable);
    }
}

} // namespace
} // namespace quorvel
