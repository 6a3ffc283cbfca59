#include "ContextCore/Rules/RuleSummary.hpp"

#include <map>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;
using Kind = RuleTriggerKind;
using Part = RuleScreenPart;

RuleSummary::RuleName namesIn(Resolved language)
{
    return [language](std::string_view id) -> std::optional<std::string> {
        if (const auto rule = fromRawValue<BuiltInRule>(id))
            return title(*rule, language);
        return std::nullopt;
    };
}

std::string summaryOf(BuiltInRule rule, Resolved language)
{
    return RuleSummary::summary(ContextRule::builtIn(rule, language, true), language, namesIn(language));
}

RuleTrigger screenTrigger(std::vector<Part> parts)
{
    return { Kind::screenChanged, std::move(parts), RuleDuration::hour, "", {} };
}

TEST(RuleSummary, DefaultRulesInEnglishAndKorean)
{
    EXPECT_EQ(summaryOf(BuiltInRule::quick, Resolved::english),
        "App, site, or content changes (App ≠ Quorvel, App with a window in the task bar) · Hold until the next frame");
    EXPECT_EQ(summaryOf(BuiltInRule::quick, Resolved::korean),
        "앱·사이트·내용이 바뀜 (앱 ≠ Quorvel, 작업 표시줄에 창이 있는 앱) · 다음 프레임까지 대기");
    EXPECT_EQ(summaryOf(BuiltInRule::consolidate, Resolved::english),
        "Helper started or When Log activities starts · Rest 1 hour");
    EXPECT_EQ(summaryOf(BuiltInRule::consolidate, Resolved::korean), "도우미 시작 또는 활동 기록 시작 시 · 1시간 쉬기");
    EXPECT_EQ(summaryOf(BuiltInRule::memory, Resolved::english),
        "Day changed or Woke from sleep or Helper started or Every 1 hour");
    EXPECT_EQ(summaryOf(BuiltInRule::split, Resolved::korean), "활동 연결 완료 후 또는 맥락 정리 완료 후");
    EXPECT_EQ(summaryOf(BuiltInRule::logActivity, Resolved::english), "Recording saved");
}

TEST(RuleSummary, PartsAndSeparators)
{
    ContextRule rule { "R", "R", true, {}, RuleHold::none, RuleRest::none, "" };
    EXPECT_EQ(RuleSummary::summary(rule, Resolved::english, namesIn(Resolved::english)), "");
    rule.rest = RuleRest::tenMinutes;
    EXPECT_EQ(RuleSummary::summary(rule, Resolved::english, namesIn(Resolved::english)), "Rest 10 min");
    rule.hold = RuleHold::hour;
    EXPECT_EQ(RuleSummary::summary(rule, Resolved::english, namesIn(Resolved::english)), "Hold 1 hour · Rest 10 min");

    const RuleTrigger finishedUnknown { Kind::ruleFinished, {}, RuleDuration::hour, "gone", {} };
    EXPECT_EQ(
        RuleSummary::triggerText(finishedUnknown, Resolved::english, namesIn(Resolved::english)), "After  finishes");
    const RuleTrigger everyFive { Kind::schedule, {}, RuleDuration::fiveMinutes, "",
        { { RuleFilterValue::clock, RuleComparison::after, "9:00" } } };
    EXPECT_EQ(RuleSummary::triggerText(everyFive, Resolved::english, namesIn(Resolved::english)),
        "Every 5 min (Time after 9:00)");
    EXPECT_EQ(
        RuleSummary::triggerText(everyFive, Resolved::korean, namesIn(Resolved::korean)), "5분마다 (시각 9:00 이후)");
}

TEST(RuleSummary, ScreenParts)
{
    struct Case {
        std::vector<Part> parts;
        const char* english;
        const char* korean;
    };
    const Case cases[] = {
        { {}, "Screen changed", "화면 바뀜" },
        { { Part::site }, "Site changes", "사이트가 바뀜" },
        { { Part::content, Part::app }, "App or content changes", "앱·내용이 바뀜" },
        { { Part::windowTitle, Part::app, Part::windowTitle }, "App or window title changes", "앱·창 제목이 바뀜" },
        { { Part::content, Part::site, Part::windowTitle, Part::app }, "App, site, window title, or content changes",
            "앱·사이트·창 제목·내용이 바뀜" },
        { { Part::app, Part::site }, "App or site changes", "앱·사이트가 바뀜" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuleSummary::partsText(c.parts, Resolved::english), c.english);
        EXPECT_EQ(RuleSummary::partsText(c.parts, Resolved::korean), c.korean);
        EXPECT_EQ(
            RuleSummary::triggerText(screenTrigger(c.parts), Resolved::english, namesIn(Resolved::english)), c.english);
    }
}

TEST(RuleSummary, Filters)
{
    using Value = RuleFilterValue;
    using Comparison = RuleComparison;
    struct Case {
        RuleFilter filter;
        const char* english;
        const char* korean;
    };
    const Case cases[] = {
        { { Value::site, Comparison::equals, " github.com " }, "Site =  github.com ", "사이트 =  github.com " },
        { { Value::app, Comparison::notEquals, "Mail" }, "App ≠ Mail", "앱 ≠ Mail" },
        { { Value::windowTitle, Comparison::contains, "PR" }, "Window title contains PR", "창 제목에 PR 포함" },
        { { Value::screenText, Comparison::notContains, "draft" }, "Screen text does not contain draft",
            "화면 텍스트에 draft 없음" },
        { { Value::app, Comparison::inDock, "" }, "App with a window in the task bar", "작업 표시줄에 창이 있는 앱" },
        { { Value::pending, Comparison::empty, "" }, "Pending work is empty", "대기 중인 작업 없음" },
        { { Value::pending, Comparison::exists, "" }, "Pending work exists", "대기 중인 작업 있음" },
        { { Value::clock, Comparison::before, "18:00" }, "Time before 18:00", "시각 18:00 이전" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuleSummary::filterText(c.filter, Resolved::english), c.english);
        EXPECT_EQ(RuleSummary::filterText(c.filter, Resolved::korean), c.korean);
    }
}

} // namespace
} // namespace quorvel
