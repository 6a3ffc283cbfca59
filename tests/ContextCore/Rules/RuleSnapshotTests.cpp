#include "ContextCore/Rules/RuleDefaultPrompts.hpp"
#include "ContextCore/Rules/RuleSnapshot.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;

const Date januaryMorning(1'738'315'800.75); // 2025-01-31 09:30:00.75 UTC

std::vector<ContextRule> effectiveRules(Resolved language = Resolved::english)
{
    return RuleSettings {}.rules(language, true);
}

ContextRule customRule(std::string id, std::string prompt)
{
    ContextRule rule = ContextRule::newCustom(std::move(id), Resolved::english);
    rule.prompt = std::move(prompt);
    return rule;
}

TEST(RuleSnapshot, IdentifierDependsOnTheRulesAlone)
{
    auto rules = effectiveRules();
    const std::string id = RuleSnapshot::identifier(rules);
    EXPECT_EQ(id.size(), 12u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);

    const RuleSnapshot first(rules, {}, Resolved::english, "1.0", januaryMorning);
    const RuleSnapshot second(rules, { { "link", { "gpt-5", "high" } } }, Resolved::korean, "2.0", januaryMorning);
    EXPECT_EQ(first.id, id);
    EXPECT_EQ(second.id, id);

    rules.back().prompt.back() = rules.back().prompt.back() == '.' ? '!' : '.';
    EXPECT_NE(RuleSnapshot::identifier(rules), id);
}

TEST(RuleSnapshot, MadeFromRulesAndModels)
{
    const auto rules = effectiveRules();
    const RuleSnapshot snapshot(rules, { { "link", { "gpt-5", "high" } }, { "split", { "gemini", std::nullopt } } },
        Resolved::korean, "1.4 (20)", januaryMorning);
    EXPECT_EQ(snapshot.savedAt, Date(1'738'315'800));
    EXPECT_EQ(snapshot.language, "Korean");
    ASSERT_EQ(snapshot.rules.size(), rules.size());
    EXPECT_EQ(snapshot.rules[2].model, "gpt-5");
    EXPECT_EQ(snapshot.rules[2].effort, "high");
    EXPECT_EQ(snapshot.rules[3].effort, std::nullopt);
    EXPECT_EQ(snapshot.rules[0].model, std::nullopt);
    EXPECT_EQ(snapshot.rules[4].contextRule(), rules[4]);
    EXPECT_EQ(snapshot.fileName(), "20250131-093000-" + snapshot.id + ".json");
}

TEST(RuleSnapshot, SeedUsesTheOneScreenshotPrompt)
{
    const auto seed = RuleSnapshot::previousDefaults(Resolved::english, "1.0", januaryMorning);
    ASSERT_EQ(seed.rules.size(), 6u);
    EXPECT_EQ(seed.rules[0].prompt, RuleDefaultPrompts::screenPrompt(Resolved::english));
    EXPECT_TRUE(std::ranges::all_of(seed.rules, &RuleSnapshot::Rule::isOn));
    EXPECT_TRUE(std::ranges::none_of(seed.rules, [](const auto& rule) { return rule.model.has_value(); }));
    EXPECT_NE(seed.id, RuleSnapshot::identifier(effectiveRules()));
}

TEST(RuleSnapshot, FileNames)
{
    const struct {
        const char* name;
        std::optional<std::string> identifier;
    } cases[] = {
        { "20250131-093000-0123456789ab.json", "0123456789ab" },
        { "20250131-093000-.json", std::nullopt },
        { "20250131-093000.json", std::nullopt },
        { "notes.json", std::nullopt },
        { "20250131-093000-0123456789ab.JSON", std::nullopt },
        { "20250131-093000-0123456789ab.json.tmp", std::nullopt },
        { "20250131--093000-ab.json", "ab" },
        { "a-b-c-d.json", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleSnapshot::identifierFromFileName(c.name), c.identifier) << c.name;
    EXPECT_EQ(RuleSnapshot::timeFromFileName("20250131-093000-ab.json"), Date(1'738'315'800));
    EXPECT_EQ(RuleSnapshot::timeFromFileName("20250231-093000-ab.json"), std::nullopt);
    EXPECT_EQ(RuleSnapshot::timeFromFileName("2025013-0930000-ab.json"), std::nullopt);
}

TEST(RuleSnapshot, JsonForm)
{
    std::vector rules { customRule("A1", "Use {{attach}} for https://example.com/x") };
    const RuleSnapshot snapshot(
        rules, { { "A1", { "gpt-5", std::nullopt } } }, Resolved::english, "1.0", januaryMorning);
    const std::string text = snapshot.encoded();
    EXPECT_NE(text.find("\"savedAt\" : \"2025-01-31T09:30:00Z\""), std::string::npos) << text;
    EXPECT_NE(text.find("https://example.com/x"), std::string::npos);
    EXPECT_EQ(text.find("\"effort\""), std::string::npos);
    EXPECT_LT(text.find("\"appVersion\""), text.find("\"id\""));
    EXPECT_EQ(RuleSnapshot::decode(text), snapshot);

    const auto withNull = parseJson(text);
    Json changed = withNull;
    changed["rules"][0]["effort"] = nullptr;
    EXPECT_EQ(RuleSnapshot::decode(canonicalJson(changed)), snapshot);
    changed["savedAt"] = "2025-01-31T09:30:00+09:00";
    EXPECT_EQ(RuleSnapshot::decode(canonicalJson(changed)), std::nullopt);
    changed = withNull;
    changed.erase("language");
    EXPECT_EQ(RuleSnapshot::decode(canonicalJson(changed)), std::nullopt);
    EXPECT_EQ(RuleSnapshot::decode("{"), std::nullopt);
}

TEST(RuleSnapshot, RestoredSettings)
{
    auto rules = effectiveRules();
    rules[0].isOn = false;
    rules[2].prompt = "Link with {{attach}} only";
    rules.push_back(customRule("B", "second {{attach}}"));
    rules.push_back(customRule("A", "first {{attach}}"));
    const RuleSnapshot snapshot(rules, {}, Resolved::english, "1.0", januaryMorning);
    const auto restored = snapshot.restored(Resolved::english);
    EXPECT_FALSE(restored.quickIsOn);
    EXPECT_EQ(restored.settings.overrides.at("link").prompt, "Link with {{attach}} only");
    EXPECT_EQ(restored.settings.overrides.size(), 1u);
    ASSERT_EQ(restored.settings.custom.size(), 2u);
    EXPECT_EQ(restored.settings.custom[0].id, "B");
    EXPECT_EQ(restored.settings.rules(Resolved::english, restored.quickIsOn), rules);

    RuleSnapshot withoutQuick = snapshot;
    withoutQuick.rules.erase(withoutQuick.rules.begin());
    EXPECT_TRUE(withoutQuick.restored(Resolved::english).quickIsOn);
}

} // namespace
} // namespace quorvel
