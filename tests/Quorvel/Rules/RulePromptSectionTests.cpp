#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Rules/RulePromptSection.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"

namespace quorvel {
namespace {

using Kind = RuleTriggerKind;
using Row = RulePromptSection::TokenRow;
using testing::ElementsAre;

using test::english;

ContextRule ruleWith(std::vector<Kind> kinds, std::string prompt)
{
    ContextRule rule = ContextRule::newCustom("R", english);
    for (const auto kind : kinds) {
        RuleTrigger trigger;
        trigger.kind = kind;
        trigger.parts = { RuleScreenPart::app };
        rule.triggers.push_back(trigger);
    }
    rule.prompt = std::move(prompt);
    return rule;
}

Row effectRow(RuleAction action)
{
    return { token(action), effect(action, english), false };
}

Row warningRow(std::string token, std::string_view key)
{
    return { std::move(token), localizedString(key, english), true };
}

TEST(RulePromptSection, EachTokenShowsItsEffectOrWhatTheFirstProblemNamingItSays)
{
    struct Case {
        std::vector<Kind> triggers;
        std::string prompt;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases {
        { { Kind::screenChanged }, "", {} },
        { { Kind::screenChanged }, "{{attach}} then {{attach}}", { effectRow(RuleAction::attach) } },
        { { Kind::screenChanged }, "{{guess}} {{log}}",
            { effectRow(RuleAction::guess), warningRow("{{log}}", "ruleTokenNotForScreen") } },
        { { Kind::schedule }, "{{guess}} {{merge}}",
            { warningRow("{{guess}}", "ruleTokenOnlyForScreen"), effectRow(RuleAction::merge) } },
        { { Kind::screenChanged }, "{{guess}} {{set_return}}",
            { effectRow(RuleAction::guess), warningRow("{{set_return}}", "ruleTokenReturnNeedsChoice") } },
        { { Kind::screenChanged }, "{{guess}} {{set_return}} {{attach}}",
            { effectRow(RuleAction::guess), effectRow(RuleAction::setReturn), effectRow(RuleAction::attach) } },
        { { Kind::screenChanged }, "{{move}}", { warningRow("{{move}}", "ruleTokenMoveNeedsGuess") } },
        { { Kind::recorded }, "{{log}} {{attach}}",
            { warningRow("{{log}}", "ruleTokenConflicting"), warningRow("{{attach}}", "ruleTokenConflicting") } },
        { { Kind::recorded }, "{{Log}} {{log}} {{nothing}} {{Log}}",
            { effectRow(RuleAction::log), warningRow("{{Log}}", "ruleTokenUnknown"),
                warningRow("{{nothing}}", "ruleTokenUnknown") } },
    };
    for (const auto& [triggers, prompt, rows] : cases) {
        SCOPED_TRACE(prompt);
        EXPECT_EQ(RulePromptSection(ruleWith(triggers, prompt), english).rows(), rows);
    }
}

TEST(RulePromptSection, ProblemsThatNameNoActionGiveNoTokenMessage)
{
    auto problems = ruleWith({}, "{{Log}}").problems(); // unknown tokens, no triggers
    const auto more = ruleWith({}, "").problems(); // no triggers, no tokens
    problems.insert(problems.end(), more.begin(), more.end());
    ASSERT_EQ(problems.size(), 4u);
    for (const auto action : allCases<RuleAction>())
        EXPECT_EQ(RulePromptSection::tokenMessageKey(action, problems), std::nullopt);
    EXPECT_EQ(RulePromptSection::tokenMessageKey(
                  RuleAction::close, { RuleProblem::notForScreen({ RuleAction::close }), RuleProblem::conflicting({ RuleAction::close }) }),
        "ruleTokenNotForScreen");
}

TEST(RulePromptSection, TheInsertMenuOffersAllThirteenActionsInThreeGroups)
{
    for (const auto& [kinds, prompt] : { std::pair { std::vector<Kind> {}, std::string() },
             std::pair { std::vector { Kind::screenChanged }, std::string("{{log}}") } }) {
        const auto groups = RulePromptSection(ruleWith(kinds, prompt), english).insertMenu();
        std::vector<std::string> titles;
        std::vector<std::vector<std::string>> tokens;
        for (const auto& group : groups) {
            titles.push_back(group.title);
            tokens.emplace_back();
            for (const auto& item : group.items)
                tokens.back().push_back(item.token);
        }
        EXPECT_THAT(titles, ElementsAre("Context", "Tidy", "Record"));
        EXPECT_THAT(tokens,
            ElementsAre(ElementsAre("{{guess}}", "{{attach}}", "{{create}}", "{{set_latest}}", "{{set_return}}",
                            "{{set_project}}", "{{close}}"),
                ElementsAre("{{merge}}", "{{rename}}", "{{move}}"), ElementsAre("{{log}}", "{{split}}", "{{write_memory}}")));
        EXPECT_EQ(groups[0].items[3].title, "set_latest — Writes the last step of a context");
    }
    const RulePromptSection korean(ruleWith({}, ""), AppLanguage::Resolved::korean);
    EXPECT_EQ(korean.insertMenu()[2].items[2].title, "write_memory — AI 메모리를 다시 씁니다");
    EXPECT_EQ(korean.title(), "프롬프트");
}

} // namespace
} // namespace quorvel
