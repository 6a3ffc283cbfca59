#include <gmock/gmock.h>

#include "ContextCore/Rules/BuiltInRule.hpp"
#include "ModelCore/ModelGatewayError.hpp"
#include "tests/QuorvelHelper/Quick/QuickJudgeFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel::test {
namespace {

using ::testing::ElementsAre;
using Part = RuleScreenPart;

RuleFilter appIs(std::string app)
{
    return { RuleFilterValue::app, RuleComparison::contains, std::move(app) };
}

RuleAnswer attaching(std::string key)
{
    RuleAnswer made;
    made.attach = { { std::nullopt, std::move(key), std::nullopt } };
    made.answered = { RuleAction::attach, RuleAction::create };
    return made;
}

ContextRule quickRule()
{
    return ContextRule::builtIn(BuiltInRule::quick, AppLanguage::Resolved::english, true);
}

TEST_F(QuickJudgeTest, TwoLanesOfARulePickingOneFrameMakeOneModelCall)
{
    makeJudge({ screenRule("rule", { screenTrigger({ Part::app }), screenTrigger({ Part::windowTitle }) }) });
    submit(frame(0, "org.example.editor"));

    EXPECT_THAT(askedRules(), ElementsAre("rule"));
    EXPECT_THAT(started, ElementsAre("rule"));
    EXPECT_THAT(finished, ElementsAre("rule"));
    EXPECT_TRUE(runTimes->lastRun("rule").has_value());
}

TEST_F(QuickJudgeTest, JudgmentsWaitingForTheTurnRunInTheOrderTheyAsked)
{
    std::vector<ContextRule> rules;
    for (const std::string app : { "a", "b", "c", "d" })
        rules.push_back(screenRule(app, { screenTrigger({ Part::app }, { appIs("org.example." + app) }) }));
    makeJudge(rules);
    gated = true;
    judge->submitDetached(frame(0, "org.example.a"));
    settle();
    for (const std::string app : { "d", "b", "c" }) {
        judge->submitDetached(frame(1, "org.example." + app));
        settle();
    }
    EXPECT_EQ(state().waiters, 3u);

    for (std::size_t turn = 0; turn < 4; ++turn) {
        ASSERT_EQ(gates.size(), turn + 1);
        gates[turn].resume();
        settle();
    }
    EXPECT_THAT(askedRules(), ElementsAre("a", "d", "b", "c"));
    EXPECT_FALSE(state().isJudging);
}

TEST_F(QuickJudgeTest, AFrameOlderThanTheLatestDecidedOneIsNotSent)
{
    const std::int64_t context = store->createContext("Writing", "", ContextProductivity::productive, std::nullopt,
        std::nullopt, start);
    answer = attaching("c1");
    makeJudge({ screenRule("first", { screenTrigger({ Part::app }, { appIs("editor") }) }),
        screenRule("second", { screenTrigger({ Part::app }, { appIs("browser") }) }) });
    submit(frame(100, "org.example.editor"));
    ASSERT_EQ(state().latestDecided, start.adding(100));
    EXPECT_EQ(count("SELECT COUNT(*) FROM quick_judgments WHERE context_id = " + std::to_string(context)), 1);

    submit(frame(50, "org.example.browser"));
    EXPECT_THAT(askedRules(), ElementsAre("first"));
}

TEST_F(QuickJudgeTest, AGatewayRefusalLogsNothingAndAnyOtherFailureOneLine)
{
    struct Case {
        std::exception_ptr failure;
        std::size_t lines;
    };
    const Case cases[] = {
        { std::make_exception_ptr(ModelGatewayError()), 0 },
        { std::make_exception_ptr(std::runtime_error("connection reset")), 1 },
    };
    double time = 0;
    for (const auto& testCase : cases) {
        LogRecorder log;
        failure = testCase.failure;
        makeJudge({ screenRule("failing", { screenTrigger({ Part::app }) }) });
        submit(frame(time += 10, "org.example.editor"));
        EXPECT_EQ(log.messagesContaining("failing 화면 판정 실패: ").size(), testCase.lines);
        EXPECT_TRUE(finished.empty());
    }
}

TEST_F(QuickJudgeTest, OnlyTheBuiltInScreenRuleRecordsAJudgmentWhenTheModelChoseNothing)
{
    ContextRule custom = quickRule();
    custom.id = "D7A5C3B2-0000-4000-8000-000000000001";
    struct Case {
        ContextRule rule;
        std::int64_t rows;
        std::size_t lines;
    };
    double time = 0;
    for (const auto& testCase : { Case { quickRule(), 1, 1 }, Case { custom, 0, 0 } }) {
        db->run("DELETE FROM quick_judgments");
        std::filesystem::remove_all(judgmentLog->folder());
        makeJudge({ testCase.rule });
        submit(frame(time += 10, "org.example.editor"));
        advance(60); // the rules hold a frame for the next one
        ASSERT_EQ(questions.size(), static_cast<std::size_t>(time / 10)) << testCase.rule.id;
        EXPECT_EQ(count("SELECT COUNT(*) FROM quick_judgments"), testCase.rows) << testCase.rule.id;
        EXPECT_EQ(logRecords().size(), testCase.lines) << testCase.rule.id;
        EXPECT_TRUE(state().decided.empty());
    }
}

TEST_F(QuickJudgeTest, ThirtyCandidatesAreKeptBeforeTheCorrectedAndCurrentContextsAreAdded)
{
    std::vector<std::int64_t> ids;
    for (int index = 0; index < 40; ++index) {
        ids.push_back(store->createContext("Context " + std::to_string(index), "", ContextProductivity::productive,
            std::nullopt, std::nullopt, start.adding(-4000 + index * 60)));
    }
    // The user moved an editor judgment to the oldest context; the newest judgment names the second oldest.
    db->run("INSERT INTO apps (bundle_id, name) VALUES ('org.example.editor', 'Editor'), ('org.example.mail', 'Mail')");
    db->run("INSERT INTO quick_judgments (judged_at, app_id, context_id, corrected_from) VALUES (?, 1, ?, ?)",
        { static_cast<std::int64_t>(start.secondsSince1970()) - 100, ids[0], ids[39] });
    db->run("INSERT INTO quick_judgments (judged_at, app_id, context_id) VALUES (?, 2, ?)",
        { static_cast<std::int64_t>(start.secondsSince1970()) - 50, ids[1] });

    answer = attaching("c32");
    makeJudge({ quickRule() });
    submit(frame(0, "org.example.editor", "Notes"));
    advance(60); // the screen rule holds a frame for the next one

    const auto records = logRecords();
    ASSERT_EQ(records.size(), 1u);
    const QuickJudgmentRecord& record = records[0];
    ASSERT_EQ(record.input.contexts.size(), 32u);
    EXPECT_EQ(record.keys.at("c1"), ids[39]);
    EXPECT_EQ(record.keys.at("c30"), ids[10]);
    EXPECT_EQ(record.keys.at("c31"), ids[0]);
    EXPECT_EQ(record.keys.at("c32"), ids[1]);
    EXPECT_EQ(record.input.corrected, "c31");
    EXPECT_EQ(record.input.app, "Editor (org.example.editor)");
    EXPECT_EQ(record.model, "small-model");
    EXPECT_EQ(record.output.contextID, "c32");
    EXPECT_EQ(record.ruleSnapshot, state().ruleSnapshot);
    EXPECT_EQ(count("SELECT context_id FROM quick_judgments ORDER BY judged_at DESC, id DESC LIMIT 1"), ids[1]);
    EXPECT_EQ(state().latestDecided, start);
}

} // namespace
} // namespace quorvel::test
