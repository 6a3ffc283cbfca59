#include "ModelCore/ModelListPages.hpp"

#include <gtest/gtest.h>

#include "tests/ModelCore/NoEffort.hpp"

namespace quorvel {
namespace {

using namespace ProviderWire;

using test::none;
template <class Page> Page page(std::string_view body)
{
    return decodeWire<Page>(byteView(body));
}

template <class Page> bool fails(std::string_view body)
{
    try {
        decodeWire<Page>(byteView(body));
    } catch (const ModelFailure& failure) {
        return failure.code() == ModelFailure::Code::malformedResponse;
    }
    return false;
}

TEST(ModelListPages, IDListsForOpenAIAndCompatibleServers)
{
    const auto list = page<IDList>(R"({"object":"list","data":[{"id":"b","owned_by":"x"},{"id":"a"}]})");
    const EffortChoices all { none, Effort::minimal, Effort::low, Effort::medium, Effort::high, Effort::xhigh,
        Effort::max };
    EXPECT_EQ(list.modelInfos(ModelKind::openAI), (std::vector<ModelInfo> { { "b", "b", all }, { "a", "a", all } }));
    EXPECT_EQ(list.modelInfos(ModelKind::compatible),
        (std::vector<ModelInfo> { { "b", "b", { none } }, { "a", "a", { none } } }));
    EXPECT_TRUE(page<IDList>(R"({"data":[]})").modelInfos(ModelKind::openAI).empty());
    EXPECT_TRUE(fails<IDList>(R"({"models":[]})"));
    EXPECT_TRUE(fails<IDList>(R"({"data":null})"));
    EXPECT_TRUE(fails<IDList>(R"({"data":[{"name":"a"}]})"));
    EXPECT_TRUE(fails<IDList>(R"({"data":[{"id":7}]})"));
}

TEST(ModelListPages, OpenRouterPagesByOffset)
{
    const auto named = page<OpenRouterPage>(R"({"data":[{"id":"v/a","name":"Vendor A"},{"id":"v/b","name":null}]})");
    EXPECT_EQ(
        named.modelInfos(), (std::vector<ModelInfo> { { "v/a", "Vendor A", { none } }, { "v/b", "v/b", { none } } }));
    EXPECT_EQ(named.nextOffset(2), std::nullopt);

    std::string full = R"({"data":[)";
    for (int i = 0; i < 1000; ++i)
        full += (i ? ",{\"id\":\"m" : "{\"id\":\"m") + std::to_string(i) + "\"}";
    full += "]}";
    EXPECT_EQ(page<OpenRouterPage>(full).nextOffset(1000), 1000u);
    EXPECT_EQ(page<OpenRouterPage>(full).nextOffset(2000), 2000u);

    std::string short999 = R"({"data":[{"id":"x"})";
    for (int i = 1; i < 999; ++i)
        short999 += R"(,{"id":"x"})";
    short999 += "]}";
    EXPECT_EQ(page<OpenRouterPage>(short999).nextOffset(999), std::nullopt);
    EXPECT_TRUE(fails<OpenRouterPage>(R"({"data":[{"name":"no id"}]})"));
}

TEST(ModelListPages, GeminiKeepsGenerateContentModels)
{
    const auto models = page<GeminiPage>(R"({"models":[
        {"name":"models/gemini-2.5-flash","supportedGenerationMethods":["countTokens","generateContent"]},
        {"name":"models/gemini-2.5-pro","displayName":"Gemini 2.5 Pro","supportedGenerationMethods":["generateContent"]},
        {"name":"models/embedding-001","supportedGenerationMethods":["embedContent"]},
        {"name":"models/no-methods"},
        {"name":"tunedModels/x","supportedGenerationMethods":["generateContent"]}
    ],"nextPageToken":"tok"})");
    const EffortChoices four { none, Effort::minimal, Effort::low, Effort::medium, Effort::high };
    EXPECT_EQ(models.modelInfos(),
        (std::vector<ModelInfo> {
            { "models/gemini-2.5-flash", "gemini-2.5-flash", four },
            { "models/gemini-2.5-pro", "Gemini 2.5 Pro", four },
            { "tunedModels/x", "tunedModels/x", four },
        }));
    EXPECT_EQ(models.nextToken(), "tok");
    EXPECT_EQ(page<GeminiPage>(R"({"models":[],"nextPageToken":""})").nextToken(), std::nullopt);
    EXPECT_TRUE(page<GeminiPage>("{}").modelInfos().empty());
    EXPECT_EQ(page<GeminiPage>("{}").nextToken(), std::nullopt);
    EXPECT_TRUE(fails<GeminiPage>(R"({"models":[{"displayName":"no name"}]})"));
    EXPECT_TRUE(fails<GeminiPage>(R"({"models":[{"name":"m","supportedGenerationMethods":[1]}]})"));
}

TEST(ModelListPages, AnthropicEffortsAndCursor)
{
    const auto models = page<AnthropicPage>(R"({"data":[
        {"id":"claude-a","display_name":"Claude A","capabilities":{"effort":{"supported":true,"low":{"supported":true},
            "medium":{"supported":false},"high":{"supported":true}}}},
        {"id":"claude-b","capabilities":{"effort":{"supported":true,"low":{"supported":false}}}},
        {"id":"claude-c","capabilities":{"effort":{"supported":false,"low":{"supported":true}}}},
        {"id":"claude-d","capabilities":{}},
        {"id":"claude-e","capabilities":{"effort":{"low":{"supported":true}}}}
    ],"has_more":true,"first_id":"claude-a"})");
    EXPECT_EQ(models.modelInfos(),
        (std::vector<ModelInfo> {
            { "claude-a", "Claude A", { Effort::low, Effort::high } },
            { "claude-b", "claude-b", { none } },
            { "claude-c", "claude-c", { none } },
            { "claude-d", "claude-d", { none } },
            { "claude-e", "claude-e", { none } },
        }));
    EXPECT_EQ(models.nextCursor(), "claude-e");

    EXPECT_EQ(
        page<AnthropicPage>(R"({"data":[{"id":"a"},{"id":"b"}],"has_more":true,"last_id":"z"})").nextCursor(), "z");
    EXPECT_EQ(page<AnthropicPage>(R"({"data":[],"has_more":true})").nextCursor(), std::nullopt);
    EXPECT_EQ(
        page<AnthropicPage>(R"({"data":[{"id":"a"}],"has_more":false,"last_id":"a"})").nextCursor(), std::nullopt);
    EXPECT_EQ(page<AnthropicPage>(R"({"data":[{"id":"a"}]})").nextCursor(), std::nullopt);
    EXPECT_TRUE(fails<AnthropicPage>(R"({"data":[{"id":"a"}],"has_more":"yes"})"));
    EXPECT_TRUE(fails<AnthropicPage>(R"({"data":[{"id":"a","capabilities":{"effort":{"high":true}}}]})"));
}

} // namespace
} // namespace quorvel
