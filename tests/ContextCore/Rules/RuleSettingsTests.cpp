#include "ContextCore/Rules/RuleSettings.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;
using Kind = RuleTriggerKind;
constexpr auto english = Resolved::english;

RuleTrigger trigger(Kind kind, std::string rule = {})
{
    return { kind, { RuleScreenPart::app }, RuleDuration::hour, std::move(rule), {} };
}

ContextRule custom(std::string id, std::vector<RuleTrigger> triggers = { trigger(Kind::manual) })
{
    return { std::move(id), "Custom", true, std::move(triggers), RuleHold::none, RuleRest::none, "{{merge}}" };
}

std::vector<ContextRule> defaults(Resolved language, bool quickIsOn)
{
    std::vector<ContextRule> rules;
    for (const auto rule : allCases<BuiltInRule>())
        rules.push_back(ContextRule::builtIn(rule, language, rule == BuiltInRule::quick ? quickIsOn : true));
    return rules;
}

TEST(RuleSettings, MissingOrUnreadableDataGivesTheDefaults)
{
    const std::optional<std::string_view> cases[] = {
        std::nullopt,
        "",
        "not json",
        "[]",
        R"({"overrides":{},"turnedOff":[]})",
        R"({"overrides":{},"turnedOff":{},"custom":[]})",
    };
    for (const auto& data : cases) {
        const auto settings = RuleSettings::decode(data);
        EXPECT_TRUE(settings.overrides.empty() && settings.turnedOff.empty() && settings.custom.empty());
        EXPECT_EQ(settings.rules(english, false), defaults(english, false)) << data.value_or("(none)");
        EXPECT_EQ(settings.rules(Resolved::korean, true), defaults(Resolved::korean, true));
        EXPECT_EQ(settings.unreadable.document, data.has_value() ? std::optional<std::string>(*data) : std::nullopt);
    }
}

// Saving settings read from a text that was not rule settings keeps that text.
TEST(RuleSettings, AnUnreadableDocumentIsNeverWrittenOver)
{
    auto settings = RuleSettings::decode(R"({"overrides":{},"turnedOff":[]})");
    settings.add(custom("C"));
    const auto stored = settings.encoded().value();
    EXPECT_NE(stored.find(R"("unreadableStoredText":"{\"overrides\":{},\"turnedOff\":[]}")"), std::string::npos)
        << stored;
    const auto reread = RuleSettings::decode(stored);
    EXPECT_EQ(reread, settings);
    EXPECT_EQ(reread.encoded(), stored);
}

TEST(RuleSettings, ABadEntryAmongGoodOnesLosesOnlyItself)
{
    const char* const stored = R"({
      "overrides": {"link": {"hold": "sometimes"}, "split": {"rest": "day"}, "memory": {"prompt": null, "triggers": null}},
      "turnedOff": ["memory", 5],
      "custom": [
        {"id": "A", "name": "A", "isOn": true, "hold": "none", "rest": "none", "prompt": "{{merge}}",
         "triggers": [{"kind": "manual", "parts": [], "interval": 60, "rule": "", "filters": []}]},
        {"id": "B", "name": "B", "isOn": true, "hold": "none", "rest": "none", "prompt": "{{merge}}",
         "triggers": [{"kind": "idle", "parts": [], "interval": 60, "rule": "", "filters": []}]},
        {"id": "C", "name": "C", "isOn": false, "hold": "hour", "rest": "tenMinutes", "prompt": "",
         "triggers": []}
      ]
    })";
    auto settings = RuleSettings::decode(stored);
    std::vector<std::string> ids;
    for (const auto& rule : settings.custom)
        ids.push_back(rule.id);
    EXPECT_EQ(ids, (std::vector<std::string> { "A", "C" }));
    EXPECT_EQ(settings.overrides.size(), 2u);
    EXPECT_EQ(settings.overrides.at("split").rest, RuleRest::day);
    EXPECT_TRUE(settings.overrides.at("memory").isEmpty());
    EXPECT_EQ(settings.turnedOff, std::set<std::string> { "memory" });
    EXPECT_EQ(settings.builtInRule(BuiltInRule::link, english, true).hold, RuleHold::none);
    EXPECT_EQ(settings.builtInRule(BuiltInRule::split, english, true).rest, RuleRest::day);

    // The next save writes the unreadable entries back as they were.
    settings.save(settings.custom[0], english);
    const auto reread = RuleSettings::decode(settings.encoded().value());
    EXPECT_EQ(reread, settings);
    EXPECT_EQ(reread.unreadable.custom.size(), 1u);
    EXPECT_EQ(reread.unreadable.custom[0]["id"], "B");
    EXPECT_EQ(reread.unreadable.overrides.at("link"), parseJson(R"({"hold":"sometimes"})"));
    EXPECT_EQ(reread.unreadable.turnedOff, std::vector<Json> { 5 });

    // Editing the rule whose override could not be read replaces that override.
    auto link = settings.builtInRule(BuiltInRule::link, english, true);
    link.rest = RuleRest::tenMinutes;
    settings.save(link, english);
    EXPECT_TRUE(settings.unreadable.overrides.empty());
    EXPECT_EQ(parseJson(settings.encoded().value())["overrides"]["link"], parseJson(R"({"rest":"tenMinutes"})"));
}

TEST(RuleSettings, SavingABuiltInRuleStoresOnlyWhatDiffers)
{
    RuleSettings settings;
    auto link = settings.builtInRule(BuiltInRule::link, english, true);
    link.prompt = "Just {{attach}}";
    settings.save(link, english);
    EXPECT_TRUE(settings.isModified(BuiltInRule::link));
    EXPECT_EQ(settings.encoded(), R"({"custom":[],"overrides":{"link":{"prompt":"Just {{attach}}"}},"turnedOff":[]})");
    EXPECT_EQ(settings.builtInRule(BuiltInRule::link, Resolved::korean, true).prompt, "Just {{attach}}");

    link = ContextRule::builtIn(BuiltInRule::link, Resolved::korean, false);
    settings.save(link, english);
    EXPECT_FALSE(settings.isModified(BuiltInRule::link));
    EXPECT_TRUE(settings.overrides.empty());
    EXPECT_EQ(settings.turnedOff, std::set<std::string> { "link" });

    auto quick = settings.builtInRule(BuiltInRule::quick, english, true);
    quick.isOn = false;
    quick.hold = RuleHold::minute;
    settings.save(quick, english);
    EXPECT_EQ(settings.turnedOff, std::set<std::string> { "link" });
    EXPECT_EQ(settings.overrides.at("quick"), RuleSettings::Override { .hold = RuleHold::minute });
    EXPECT_TRUE(settings.builtInRule(BuiltInRule::quick, english, true).isOn);

    settings.reset(BuiltInRule::quick);
    EXPECT_FALSE(settings.isModified(BuiltInRule::quick));
    settings.reset(BuiltInRule::link);
    EXPECT_FALSE(settings.builtInRule(BuiltInRule::link, english, true).isOn);
}

TEST(RuleSettings, TheAIMemorySettingTurnsTheMemoryRuleOffWithoutStoringIt)
{
    for (const auto setting : { std::optional<bool>(), std::optional(true), std::optional(false) }) {
        auto settings = RuleSettings::decode(R"({"overrides":{},"turnedOff":["link"],"custom":[]})");
        settings.carryOverAIMemory(setting);
        EXPECT_EQ(settings.builtInRule(BuiltInRule::memory, english, true).isOn, setting != false);
        EXPECT_FALSE(settings.builtInRule(BuiltInRule::link, english, true).isOn);
        EXPECT_EQ(settings.encoded(), R"({"custom":[],"overrides":{},"turnedOff":["link"]})");

        // Saving the memory rule as the editor shows it, or removing a rule, keeps the stored state.
        auto memory = settings.builtInRule(BuiltInRule::memory, english, true);
        memory.prompt = "{{write_memory}} briefly";
        settings.save(memory, english);
        settings.remove("anything", english);
        EXPECT_EQ(settings.turnedOff, std::set<std::string> { "link" });
    }
}

TEST(RuleSettings, RemovingARuleRemovesTheTriggersThatNameIt)
{
    RuleSettings settings;
    settings.add(custom("C"));
    settings.add(custom(
        "D", { trigger(Kind::ruleFinished, "C"), trigger(Kind::schedule, "C"), trigger(Kind::ruleStarted, "C") }));
    auto split = settings.builtInRule(BuiltInRule::split, english, true);
    split.triggers.push_back(trigger(Kind::ruleFinished, "C"));
    settings.save(split, english);
    ASSERT_TRUE(settings.isModified(BuiltInRule::split));

    std::vector<std::string> dependents;
    for (const auto& rule : settings.dependents("C", english))
        dependents.push_back(rule.id);
    EXPECT_EQ(dependents, (std::vector<std::string> { "split", "D" }));

    settings.remove("link", english);
    EXPECT_EQ(settings.custom.size(), 2u);
    EXPECT_EQ(settings.builtInRule(BuiltInRule::split, english, true), split);

    settings.remove("C", english);
    ASSERT_EQ(settings.custom.size(), 1u);
    EXPECT_EQ(settings.custom[0].triggers, std::vector { trigger(Kind::schedule, "C") });
    EXPECT_FALSE(settings.isModified(BuiltInRule::split)); // back to its default triggers
    EXPECT_TRUE(settings.dependents("C", english).empty());
}

TEST(RuleSettings, LookupsAndCustomRules)
{
    RuleSettings settings;
    EXPECT_EQ(settings.add(custom("X")).id, "X");
    EXPECT_EQ(settings.rule("X", english, true), custom("X"));
    EXPECT_EQ(settings.rule("Y", english, true), std::nullopt);
    EXPECT_EQ(settings.rule("quick", english, false)->isOn, false);
    EXPECT_EQ(settings.rules(english, true).size(), 7u);
    EXPECT_EQ(settings.rules(english, true).back().id, "X");

    const auto before = settings;
    settings.save(custom("Y"), english);
    EXPECT_EQ(settings, before);
    auto edited = custom("X");
    edited.name = "Renamed";
    settings.save(edited, english);
    EXPECT_EQ(settings.custom[0].name, "Renamed");

    EXPECT_EQ(RuleSettings::decode(settings.encoded()), settings);
}

} // namespace
} // namespace quorvel
