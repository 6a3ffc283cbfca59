#include "ModelCore/ModelPricing.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ModelPricing, TableHoldsEveryPricedModelOnce)
{
    EXPECT_EQ(ModelPricing::table().size(), 48u);
    EXPECT_EQ(ModelPricing::table().at("claude-haiku-5-5").longContext->threshold, 100'000);
}

TEST(ModelPricing, EntriesByPrefixAndDatedIds)
{
    const auto gpt4o = ModelPricing::entry("gpt-4o");
    ASSERT_TRUE(gpt4o);
    struct Case {
        const char* id;
        bool found;
    };
    const Case cases[] = {
        { "gpt-4o", true },
        { "models/gpt-4o", true },
        { "gpt-4o-20240806", true },
        { "gpt-4o-2024-08-06", true },
        { "models/gpt-4o-2024-08-06", true },
        { "GPT-4O", false },
        { "gpt-4o-2024-08-06-extra", false },
        { "gpt-20240806-4o", false },
        { "gpt-4o-2024080", false },
        { "gpt-4o-2024-8-06", false },
        { "gpt-4o20240806", false },
        { "models/models/gpt-4o", false },
    };
    for (const auto& c : cases) {
        const auto entry = ModelPricing::entry(c.id);
        EXPECT_EQ(entry.has_value(), c.found) << c.id;
        if (entry) {
            EXPECT_EQ(*entry, *gpt4o) << c.id;
        }
    }
    // A dated id whose undated form is an id of its own keeps its exact entry.
    EXPECT_EQ(ModelPricing::entry("gpt-5-mini")->base, (ModelPrice { 0.25, 0.025, 2 }));
}

TEST(ModelPricing, CostUsesTheLongTierForTheWholeCall)
{
    EXPECT_DOUBLE_EQ(*ModelPricing::cost(ModelKind::gemini, "gemini-2.5-pro", 200'000, 0, 1'000), 0.26);
    EXPECT_DOUBLE_EQ(*ModelPricing::cost(ModelKind::gemini, "gemini-2.5-pro", 200'001, 0, 1'000), 0.5150025);
    EXPECT_EQ(ModelPricing::price(ModelKind::gemini, "models/gemini-2.5-pro", 200'001), (ModelPrice { 2.5, 0.25, 15 }));
    EXPECT_EQ(ModelPricing::cost(ModelKind::openRouter, "gemini-2.5-pro", 10, 0, 10), std::nullopt);
    EXPECT_EQ(ModelPricing::cost(ModelKind::compatible, "gpt-4o", 10, 0, 10), std::nullopt);
    EXPECT_EQ(ModelPricing::cost(ModelKind::openAI, "unknown-model", 10, 0, 10), std::nullopt);
    // Codex calls are priced by model id like the API providers.
    EXPECT_DOUBLE_EQ(*ModelPricing::cost(ModelKind::codex, "gpt-5", 1'000'000, 0, 0), 1.25);
}

TEST(ModelPricing, CachedInputIsPricedApartAndAtMostTheInput)
{
    // gpt-4.1: 2 / 0.5 / 8 dollars per million.
    EXPECT_DOUBLE_EQ(
        *ModelPricing::cost(ModelKind::openAI, "gpt-4.1", 1'000'000, 400'000, 100'000), 0.6 * 2 + 0.4 * 0.5 + 0.1 * 8);
    EXPECT_DOUBLE_EQ(*ModelPricing::cost(ModelKind::openAI, "gpt-4.1", 1'000'000, 5'000'000, 0), 0.5);
}

} // namespace
} // namespace quorvel
