#include "ContextCore/Rules/PromptKeys.hpp"
#include "ContextCore/Rules/PromptRules.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(PromptKeys, NumbersRowsFromOneAndResolvesBothWays)
{
    const std::vector<std::int64_t> ids { 7, 9, 7 };
    const PromptKeys keys("c", ids);
    EXPECT_EQ(keys.id("c1"), 7);
    EXPECT_EQ(keys.id("c2"), 9);
    EXPECT_EQ(keys.id("c3"), 7);
    EXPECT_EQ(keys.key(7), "c1");
    EXPECT_EQ(keys.key(9), "c2");
    EXPECT_EQ(keys.key(8), std::nullopt);
    for (const auto* unknown : { "C1", " c1", "c01", "c4", "c", "" })
        EXPECT_EQ(keys.id(unknown), std::nullopt) << unknown;
    EXPECT_FALSE(keys.isEmpty());
}

TEST(PromptKeys, TenthRowAndEmptyList)
{
    std::vector<std::int64_t> ids(12);
    for (std::size_t index = 0; index < ids.size(); ++index)
        ids[index] = 100 + static_cast<std::int64_t>(index);
    const PromptKeys keys("a", ids);
    EXPECT_EQ(keys.key(109), "a10");
    EXPECT_EQ(keys.id("a12"), 111);
    EXPECT_EQ(keys.id("a010"), std::nullopt);

    const PromptKeys empty("p", {});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.keys().empty());
    EXPECT_EQ(empty.id("p1"), std::nullopt);
    EXPECT_TRUE(PromptKeys().isEmpty());
}

TEST(PromptRules, SharedTexts)
{
    EXPECT_EQ(PromptRules::memorySection(std::nullopt), "");
    EXPECT_EQ(PromptRules::memorySection(std::string()), "\n\n");
    EXPECT_EQ(PromptRules::memorySection(std::string("notes")), "\n\nnotes");
    EXPECT_EQ(PromptRules::memoryRule(false), "");
    EXPECT_EQ(PromptRules::memoryRule(true),
        "\n- 'Memory' is what has been learned about apps, sites, and projects from past records and the user's "
        "corrections. "
        "Use it as evidence for deciding productivity and project.");
    EXPECT_EQ(PromptRules::outputLanguage(AppLanguage::Resolved::korean), "Korean");
    EXPECT_EQ(PromptRules::outputLanguage(AppLanguage::Resolved::english), "English");

    const auto& projectRules = PromptRules::projectRules();
    EXPECT_EQ(std::ranges::count(projectRules, '\n'), 2);
    EXPECT_TRUE(projectRules.starts_with("- A project is a large piece of work the user defined"));
    EXPECT_TRUE(
        projectRules.ends_with("not X (none means no project). Do not make the same mistake on similar contexts."));
    EXPECT_EQ(&PromptRules::projectRules(), &projectRules);
    EXPECT_TRUE(PromptRules::sameContextRule.starts_with("- Whether something is the same context"));
    EXPECT_TRUE(PromptRules::unproductiveNamingRule.ends_with("\"Celebrity news browsing\")."));
    EXPECT_TRUE(PromptRules::productivityCorrectionRule.ends_with("follow the value after →."));
}

} // namespace
} // namespace quorvel
