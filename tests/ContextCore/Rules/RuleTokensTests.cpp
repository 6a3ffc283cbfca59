#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/RuleTargeting.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;
using enum RuleAction;
using Kind = RuleTriggerKind;

ContextRule ruleWith(std::vector<Kind> kinds, std::string prompt)
{
    ContextRule rule { "R", "Rule", true, {}, RuleHold::none, RuleRest::none, std::move(prompt) };
    for (const auto kind : kinds)
        rule.triggers.push_back({ kind, {}, RuleDuration::hour, "", {} });
    return rule;
}

TEST(RuleTokens, ScanAndPlainPrompt)
{
    struct Case {
        const char* prompt;
        RuleTokens tokens;
        const char* plain;
    };
    const Case cases[] = {
        { "{{attach}} and {{ attach }} then {{foo}} and {{foo}}", { { attach }, { "{{foo}}" } },
            "attach and attach then {{foo}} and {{foo}}" },
        { "open {{ but never closed", {}, "open {{ but never closed" },
        { "{{\tset_return }}.", { { setReturn }, {} }, "set_return." },
        { "{{Attach}} {{}} {{ }}", { {}, { "{{Attach}}", "{{}}", "{{ }}" } }, "{{Attach}} {{}} {{ }}" },
        { "{attach} {{attach} {attach}}", {}, "{attach} {{attach} {attach}}" },
        { "{{{attach}}", { { attach }, {} }, "{{{attach}}" },
        { "{{\nattach}}", { {}, { "{{\nattach}}" } }, "{{\nattach}}" },
        { "{{merge}}{{log}}{{merge}}", { { merge, log }, {} }, "mergelogmerge" },
        { "{{write_memory}}}", { { writeMemory }, {} }, "write_memory}" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuleTokens::scan(c.prompt), c.tokens) << c.prompt;
        EXPECT_EQ(RuleTokens::replacing(c.prompt), c.plain) << c.prompt;
    }
}

TEST(RuleTargeting, TargetOfActions)
{
    struct Case {
        std::vector<RuleAction> actions;
        std::optional<RuleTarget> target;
    };
    const Case cases[] = {
        { { setProject }, RuleTarget::recentContexts },
        { { rename, close }, RuleTarget::recentContexts },
        { {}, std::nullopt },
        { { guess, attach }, RuleTarget::newActivities },
        { { attach, move }, std::nullopt },
        { { log, rename }, RuleTarget::recording },
        { { writeMemory }, RuleTarget::day },
        { { RuleAction::split, setLatest }, RuleTarget::unsessioned },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleTargeting::target(c.actions), c.target) << testing::PrintToString(c.actions);
}

TEST(RuleTargeting, Conflicts)
{
    struct Case {
        std::vector<RuleAction> actions;
        std::vector<RuleAction> conflicting;
    };
    const Case cases[] = {
        { { attach, merge }, { attach, merge } },
        { { merge, log }, { merge, log } },
        { { attach, RuleAction::split }, { attach, RuleAction::split } },
        { { log, attach }, { log, attach } },
        { { log, rename }, { log, rename } },
        { { rename, log, setLatest }, { log, rename, setLatest } },
        { { attach, close, setReturn }, {} },
        { { rename, close }, {} },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleTargeting::conflicting(c.actions), c.conflicting) << testing::PrintToString(c.actions);
}

TEST(RuleProblems, InTheOrderOfTheChecks)
{
    using P = RuleProblem;
    struct Case {
        const char* what;
        ContextRule rule;
        std::vector<RuleProblem> problems;
    };
    const Case cases[] = {
        { "nothing at all", ruleWith({}, ""), { P::noTriggers(), P::noTokens() } },
        { "unknown only", ruleWith({ Kind::manual }, "{{foo}}"), { P::unknownTokens({ "{{foo}}" }) } },
        { "no triggers, two targets", ruleWith({}, "{{attach}} {{merge}}"),
            { P::noTriggers(), P::conflicting({ attach, merge }) } },
        { "schedule", ruleWith({ Kind::schedule }, "{{attach}} {{merge}}"), { P::conflicting({ attach, merge }) } },
        { "recorded", ruleWith({ Kind::recorded }, "{{log}} {{rename}}"), { P::conflicting({ log, rename }) } },
        { "screen return alone", ruleWith({ Kind::screenChanged }, "{{set_return}}"), { P::returnNeedsChoice() } },
        { "screen return and create", ruleWith({ Kind::screenChanged }, "{{set_return}} {{create}}"), {} },
        { "screen move", ruleWith({ Kind::screenChanged }, "{{attach}} {{move}}"), { P::moveNeedsGuess() } },
        { "screen log", ruleWith({ Kind::screenChanged }, "{{split}} {{attach}} {{close}}"),
            { P::notForScreen({ RuleAction::split, close }) } },
        { "screen and manual", ruleWith({ Kind::screenChanged, Kind::manual }, "{{guess}} {{attach}} {{merge}}"),
            { P::onlyForScreen({ guess }), P::conflicting({ attach, merge }) } },
        { "screen only, two targets", ruleWith({ Kind::screenChanged }, "{{guess}} {{attach}} {{merge}}"), {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.problems(), c.problems) << c.what;
        EXPECT_EQ(c.rule.canRun(), c.problems.empty()) << c.what;
    }
}

TEST(RuleProblems, ConcernedActionsAndMessages)
{
    EXPECT_EQ(RuleProblem::returnNeedsChoice().actions(), std::vector { setReturn });
    EXPECT_EQ(RuleProblem::moveNeedsGuess().actions(), std::vector { move });
    EXPECT_EQ(RuleProblem::conflicting({ attach, merge }).actions(), (std::vector { attach, merge }));
    EXPECT_TRUE(RuleProblem::unknownTokens({ "{{x}}" }).actions().empty());
    EXPECT_EQ(RuleProblem::conflicting({ attach, merge }).message(Resolved::english),
        "These actions do not work together: {{attach}}, {{merge}}");
    EXPECT_EQ(RuleProblem::unknownTokens({ "{{ foo}}", "{{bar}}" }).message(Resolved::korean),
        "알 수 없는 토큰: {{ foo}}, {{bar}}");
    EXPECT_EQ(RuleProblem::noTriggers().message(Resolved::english), "The rule has no trigger.");
}

TEST(RuleTriggers, ScreenAndOtherTriggers)
{
    const auto none = ruleWith({}, "");
    EXPECT_FALSE(none.hasScreenTrigger());
    EXPECT_FALSE(none.hasOtherTrigger());
    const auto both = ruleWith({ Kind::manual, Kind::screenChanged }, "{{merge}} {{rename}}");
    EXPECT_TRUE(both.hasScreenTrigger());
    EXPECT_TRUE(both.hasOtherTrigger());
    EXPECT_EQ(both.otherTarget(), RuleTarget::recentContexts);
    EXPECT_EQ(both.actions(), (std::vector { merge, rename }));
}

} // namespace
} // namespace quorvel
