#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/RuleDefaultPrompts.hpp"
#include "ContextCore/Rules/RuleTargeting.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;
using enum RuleAction;

std::string fingerprint(std::string_view text)
{
    return hexString(sha256(byteView(text)));
}

TEST(BuiltInRules, EachDefaultRoundTripsThroughJson)
{
    for (const auto rule : allCases<BuiltInRule>()) {
        for (const auto language : { Resolved::english, Resolved::korean }) {
            const auto defaultRule = ContextRule::builtIn(rule, language, true);
            EXPECT_EQ(defaultRule.id, rawValue(rule));
            EXPECT_EQ(defaultRule.builtIn(), rule);
            EXPECT_EQ(ContextRule::fromJson(parseJson(canonicalJson(defaultRule.json()))), defaultRule)
                << rawValue(rule);
            EXPECT_TRUE(defaultRule.problems().empty()) << rawValue(rule);
        }
        auto english = ContextRule::builtIn(rule, Resolved::english, false);
        const auto korean = ContextRule::builtIn(rule, Resolved::korean, false);
        EXPECT_FALSE(english.isOn);
        EXPECT_NE(english.name, korean.name);
        english.name = korean.name;
        EXPECT_EQ(english, korean);
    }
    EXPECT_EQ(ContextRule::builtIn(BuiltInRule::link, Resolved::korean, true).name, "활동 연결");
}

TEST(BuiltInRules, DefaultTriggersHoldsAndRests)
{
    const auto quick = ContextRule::builtIn(BuiltInRule::quick, Resolved::english, true);
    ASSERT_EQ(quick.triggers.size(), 1u);
    EXPECT_EQ(quick.triggers[0],
        (RuleTrigger { RuleTriggerKind::screenChanged,
            { RuleScreenPart::app, RuleScreenPart::site, RuleScreenPart::content }, RuleDuration::hour, "",
            { { RuleFilterValue::app, RuleComparison::notEquals, "Quorvel" },
                { RuleFilterValue::app, RuleComparison::inDock, "" } } }));
    EXPECT_EQ(quick.hold, RuleHold::nextFrame);

    std::vector<RuleTriggerKind> memoryKinds;
    for (const auto& trigger : defaultTriggers(BuiltInRule::memory)) {
        memoryKinds.push_back(trigger.kind);
        EXPECT_EQ(trigger.parts, std::vector { RuleScreenPart::app });
        EXPECT_EQ(trigger.interval, RuleDuration::hour);
    }
    EXPECT_EQ(memoryKinds,
        (std::vector { RuleTriggerKind::dayChanged, RuleTriggerKind::woke, RuleTriggerKind::launched,
            RuleTriggerKind::schedule }));

    const auto split = defaultTriggers(BuiltInRule::split);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].kind, RuleTriggerKind::ruleFinished);
    EXPECT_EQ(split[1].rule, "consolidate");
    EXPECT_EQ(defaultTriggers(BuiltInRule::consolidate)[1].rule, "logActivity");
    EXPECT_EQ(defaultRest(BuiltInRule::consolidate), RuleRest::hour);
    EXPECT_EQ(defaultRest(BuiltInRule::memory), RuleRest::none);
    EXPECT_EQ(defaultHold(BuiltInRule::link), RuleHold::none);
}

TEST(BuiltInRules, PromptsNameTheirActionsAndAskForTheirTargets)
{
    struct Case {
        BuiltInRule rule;
        std::vector<RuleAction> actions;
        std::optional<RuleTarget> target;
    };
    const Case cases[] = {
        { BuiltInRule::quick, { guess, attach, create, move, rename, merge, setReturn, setProject }, std::nullopt },
        { BuiltInRule::link, { attach, create, setLatest, close, setReturn, setProject }, RuleTarget::newActivities },
        { BuiltInRule::logActivity, { log }, RuleTarget::recording },
        { BuiltInRule::split, { RuleAction::split }, RuleTarget::unsessioned },
        { BuiltInRule::consolidate, { merge, rename, move, close, setProject }, RuleTarget::recentContexts },
        { BuiltInRule::memory, { writeMemory }, RuleTarget::day },
    };
    for (const auto& c : cases) {
        const auto tokens = RuleTokens::scan(RuleDefaultPrompts::prompt(c.rule));
        EXPECT_EQ(tokens.actions, c.actions) << rawValue(c.rule);
        EXPECT_TRUE(tokens.unknown.empty());
        EXPECT_EQ(RuleTargeting::target(tokens.actions), c.target) << rawValue(c.rule);
    }
    EXPECT_EQ(RuleTokens::scan(RuleDefaultPrompts::screenPrompt(Resolved::korean)).actions,
        (std::vector { attach, create, setReturn, setProject }));
}

// The prompts are the program's instructions to the models: any change to a character shows here.
TEST(BuiltInRules, PromptTextsAreExact)
{
    struct Case {
        std::string text;
        std::size_t length;
        const char* sha256;
    };
    const Case cases[] = {
        { RuleDefaultPrompts::prompt(BuiltInRule::quick), 8935,
            "56ea1d70dcafcca39179fe4fe7573cc5ed6587e5d86e618ac345566e96cade73" },
        { RuleDefaultPrompts::prompt(BuiltInRule::link), 2903,
            "ac75ac8f49cd629adca00598ba2f9236c6932a77c17de7bddf3eef75df8e00df" },
        { RuleDefaultPrompts::prompt(BuiltInRule::logActivity), 833,
            "f36a6f89023c92a3aaef7181c3d17b2c4be645059ea5921d5d441d90a6c1b6c7" },
        { RuleDefaultPrompts::prompt(BuiltInRule::split), 657,
            "5cf7390c949af7f4ca04c780cbde2536bcbf6d7f61105b0692defa616aba54c7" },
        { RuleDefaultPrompts::prompt(BuiltInRule::consolidate), 3274,
            "72656b3bda005ff0c8e521a2131871f40721696817b7a0b61c4bca65394c43fe" },
        { RuleDefaultPrompts::prompt(BuiltInRule::memory), 2958,
            "d2a66ec97b78e3ca096283dfebe1d1b2553b8867f70f0d818f99139e1ba4c419" },
        { RuleDefaultPrompts::screenPrompt(Resolved::english), 4057,
            "4328aeb3f2c1fb69c97e7e4be43001a8401e7e76c73aa9011ebe66cc7c379c47" },
        { RuleDefaultPrompts::screenPrompt(Resolved::korean), 4023,
            "2205c2f302801b236c7d67763149bae20c02e3f2408f46432bf028137ef70b61" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.length) << c.text.substr(0, 40);
        EXPECT_EQ(fingerprint(c.text), c.sha256) << c.text.substr(0, 40);
    }
    const auto& link = RuleDefaultPrompts::prompt(BuiltInRule::link);
    EXPECT_NE(link.find("or interest. Name an unproductive context after its topic"), std::string::npos);
    EXPECT_NE(link.find("Rules:\n- Whether something is the same context"), std::string::npos);
    EXPECT_NE(link.find("Quorvel, Quorvel-dev, or Quorvel-preview screens"), std::string::npos);
    EXPECT_NE(RuleDefaultPrompts::screenPrompt(Resolved::korean)
                  .find("\n- Name an unproductive context after its topic, not its app (e.g. \"프로야구"),
        std::string::npos);
}

TEST(BuiltInRules, QuickAndLinkPromptsAreBuiltOnce)
{
    EXPECT_EQ(&RuleDefaultPrompts::prompt(BuiltInRule::quick), &RuleDefaultPrompts::prompt(BuiltInRule::quick));
    EXPECT_EQ(&RuleDefaultPrompts::prompt(BuiltInRule::link), &RuleDefaultPrompts::prompt(BuiltInRule::link));
}

} // namespace
} // namespace quorvel
