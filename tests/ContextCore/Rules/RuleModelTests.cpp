#include "ContextCore/Rules/ContextRule.hpp"
#include "Foundation/Json.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;

const char* const completeRule = R"({
  "id": "A1", "name": "Mine", "isOn": false, "hold": "fiveMinutes", "rest": "day", "prompt": "{{merge}}",
  "triggers": [{"kind": "schedule", "parts": ["site", "content"], "interval": 1440, "rule": "",
                "filters": [{"value": "clock", "comparison": "after", "text": "9:00"}]}]
})";

TEST(RuleModel, RawValuesDifferFromCaseNamesOnlyWhereTheyMust)
{
    EXPECT_EQ(token(RuleAction::writeMemory), "{{write_memory}}");
    EXPECT_EQ(rawValue(RuleAction::setReturn), "set_return");
    EXPECT_EQ(fromRawValue<RuleAction>("setReturn"), std::nullopt);
    EXPECT_EQ(allCases<RuleAction>().size(), 13u);
    EXPECT_EQ(allCases<RuleTriggerKind>().front(), RuleTriggerKind::screenChanged);
    EXPECT_EQ(allCases<RuleTriggerKind>().back(), RuleTriggerKind::manual);
    EXPECT_EQ(fromRawValue<RuleHold>("nextFrame"), RuleHold::nextFrame);
}

TEST(RuleModel, DurationsAcceptExactlyTheSixMinuteCounts)
{
    EXPECT_EQ(fromRawValue<RuleDuration>(1440), RuleDuration::day);
    for (const std::int64_t minutes : { 0, 2, 15, 120, -60 })
        EXPECT_EQ(fromRawValue<RuleDuration>(minutes), std::nullopt) << minutes;
    EXPECT_EQ(seconds(RuleDuration::halfHour), 1800);
    EXPECT_EQ(seconds(RuleHold::nextFrame), 0);
    EXPECT_EQ(seconds(RuleHold::none), 0);
    EXPECT_EQ(seconds(RuleHold::fiveMinutes), 300);
    EXPECT_EQ(seconds(RuleRest::day), 86400);
}

TEST(RuleModel, StaticTables)
{
    EXPECT_EQ(std::vector(comparisons(RuleFilterValue::pending).begin(), comparisons(RuleFilterValue::pending).end()),
        (std::vector { RuleComparison::empty, RuleComparison::exists }));
    EXPECT_FALSE(takesText(RuleComparison::exists));
    EXPECT_TRUE(takesText(RuleComparison::after));
    EXPECT_EQ(filterValues(RuleTriggerKind::screenChanged).size(), 7u);
    EXPECT_TRUE(filterValues(RuleTriggerKind::manual).empty());
    EXPECT_EQ(std::vector(filterValues(RuleTriggerKind::woke).begin(), filterValues(RuleTriggerKind::woke).end()),
        (std::vector { RuleFilterValue::pending, RuleFilterValue::context, RuleFilterValue::clock }));
    EXPECT_TRUE(referencesRule(RuleTriggerKind::ruleFinished));
    EXPECT_FALSE(referencesRule(RuleTriggerKind::schedule));
    EXPECT_EQ(actions(RuleTarget::unsessioned).size(), 1u);
    EXPECT_TRUE(allows(RuleTarget::screen, RuleAction::guess));
    EXPECT_FALSE(allows(RuleTarget::newActivities, RuleAction::merge));
}

TEST(RuleModel, TitlesAndListsComeFromTheStringTable)
{
    EXPECT_EQ(title(RuleTriggerKind::woke, Resolved::english), "Woke from sleep");
    EXPECT_EQ(title(RuleDuration::halfHour, Resolved::english), "30 min");
    EXPECT_EQ(title(RuleDuration::day, Resolved::korean), "1일");
    EXPECT_EQ(title(RuleHold::fiveMinutes, Resolved::korean), "5분");
    EXPECT_EQ(title(RuleRest::none, Resolved::english), "None");
    EXPECT_EQ(title(RuleComparison::inDock, Resolved::english), "has a window in the task bar");
    EXPECT_EQ(effect(RuleAction::split, Resolved::english), "Splits new activities into sessions");

    const auto sections = ruleTriggerSections(Resolved::korean);
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(
        sections[2], (RuleTriggerSection { "규칙", { RuleTriggerKind::ruleStarted, RuleTriggerKind::ruleFinished } }));
    const auto groups = ruleActionGroups(Resolved::english);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "Context");
    EXPECT_EQ(groups[0].actions.front(), RuleAction::guess);
    EXPECT_EQ(groups[2].actions, (std::vector { RuleAction::log, RuleAction::split, RuleAction::writeMemory }));

    const auto rule = ContextRule::newCustom("ID", Resolved::korean);
    EXPECT_EQ(rule, (ContextRule { "ID", "새 규칙", true, {}, RuleHold::none, RuleRest::none, "" }));
}

TEST(RuleModel, SettingTheKindDropsOnlyFiltersTheNewKindDoesNotAllow)
{
    const RuleFilter app { RuleFilterValue::app, RuleComparison::equals, "Mail" };
    const RuleFilter clock { RuleFilterValue::clock, RuleComparison::before, "18:00" };
    const RuleFilter pending { RuleFilterValue::pending, RuleComparison::exists, "" };
    RuleTrigger trigger { RuleTriggerKind::screenChanged, { RuleScreenPart::site }, RuleDuration::tenMinutes, "x",
        { app, clock, pending } };
    EXPECT_EQ(trigger.filters.size(), 3u); // the constructor keeps what it is given
    trigger.setKind(RuleTriggerKind::dayChanged);
    EXPECT_EQ(trigger,
        (RuleTrigger { RuleTriggerKind::dayChanged, { RuleScreenPart::site }, RuleDuration::tenMinutes, "x",
            { clock, pending } }));
    trigger.setKind(RuleTriggerKind::screenChanged);
    EXPECT_EQ(trigger.filters, (std::vector { clock, pending }));
    trigger.setKind(RuleTriggerKind::manual);
    EXPECT_TRUE(trigger.filters.empty());
}

TEST(RuleModel, JsonRoundTripWritesEveryKey)
{
    const ContextRule rule = ContextRule::fromJson(parseJson(completeRule));
    EXPECT_EQ(rule.id, "A1");
    EXPECT_FALSE(rule.isOn);
    EXPECT_EQ(rule.hold, RuleHold::fiveMinutes);
    ASSERT_EQ(rule.triggers.size(), 1u);
    EXPECT_EQ(rule.triggers[0].interval, RuleDuration::day);
    EXPECT_EQ(ContextRule::fromJson(rule.json()), rule);

    ContextRule bare { "B", "", true, { RuleTrigger { RuleTriggerKind::manual, {}, RuleDuration::hour, "", {} } },
        RuleHold::none, RuleRest::none, "" };
    bare.triggers[0].filters.push_back({ RuleFilterValue::app, RuleComparison::inDock, "" });
    EXPECT_EQ(canonicalJson(bare.json()),
        R"({"hold":"none","id":"B","isOn":true,"name":"","prompt":"","rest":"none","triggers":[{"filters":[{"comparison":"inDock","text":"","value":"app"}],"interval":60,"kind":"manual","parts":[],"rule":""}]})");
    // A filter that its trigger's kind does not allow survives decoding.
    EXPECT_EQ(ContextRule::fromJson(bare.json()), bare);
}

TEST(RuleModel, DecodingRequiresEveryKeyWithAKnownValue)
{
    struct Case {
        const char* what;
        const char* pointer;
        std::optional<Json> value; // none removes the member
        const char* error;
    };
    const Case cases[] = {
        { "no prompt", "/prompt", std::nullopt, "rule.prompt: missing" },
        { "unknown hold", "/hold", "sometimes", "rule.hold: unknown value \"sometimes\"" },
        { "interval 15", "/triggers/0/interval", 15, "rule.triggers[0].interval: unknown value 15" },
        { "interval as text", "/triggers/0/interval", "60", "rule.triggers[0].interval: expected an integer" },
        { "isOn as number", "/isOn", 1, "rule.isOn: expected a boolean" },
        { "unknown kind", "/triggers/0/kind", "idle", "rule.triggers[0].kind: unknown value \"idle\"" },
        { "unknown part", "/triggers/0/parts/1", "pixels", "rule.triggers[0].parts[1]: unknown value \"pixels\"" },
        { "no filter text", "/triggers/0/filters/0/text", std::nullopt, "rule.triggers[0].filters[0].text: missing" },
        { "null name", "/name", Json(nullptr), "rule.name: expected a string" },
    };
    for (const auto& c : cases) {
        Json json = parseJson(completeRule);
        const Json::json_pointer pointer(c.pointer);
        if (c.value)
            json[pointer] = *c.value;
        else
            json[pointer.parent_pointer()].erase(pointer.back());
        try {
            ContextRule::fromJson(json);
            ADD_FAILURE() << c.what << " decoded";
        } catch (const JsonError& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.what;
        }
    }
    Json unlisted = parseJson(completeRule);
    unlisted["color"] = "red";
    unlisted["triggers"] = Json::array();
    unlisted["prompt"] = "";
    const auto rule = ContextRule::fromJson(unlisted);
    EXPECT_TRUE(rule.triggers.empty());
    EXPECT_TRUE(rule.prompt.empty());
}

TEST(RuleModel, BuiltInIdsMatchExactly)
{
    EXPECT_EQ((ContextRule { "quick" }.builtIn()), BuiltInRule::quick);
    EXPECT_EQ((ContextRule { "Quick" }.builtIn()), std::nullopt);
    EXPECT_EQ((ContextRule { "memory " }.builtIn()), std::nullopt);
}

} // namespace
} // namespace quorvel
