#include "ContextCore/Quick/QuickOutput.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Keys = std::set<std::string, std::less<>>;

const Keys contexts { "c1", "c2", "c3" };
const Keys screens { "s1", "s2", "s3" };
const std::vector quickActions { RuleAction::attach, RuleAction::create, RuleAction::setReturn, RuleAction::setProject,
    RuleAction::guess, RuleAction::move };

ScreenDecision decide(const std::string& json, const std::vector<RuleAction>& actions = quickActions)
{
    return RuleAnswer::decode(json).screenDecision(contexts, actions, screens);
}

TEST(ScreenAnswer, NoAttachAndNoCreateDecidesNothing)
{
    const auto decision = decide(R"({"set_project":[{"context_id":"c1","to":"p1"}]})");
    EXPECT_EQ(decision.choice, ScreenDecision::Choice { ScreenDecision::None {} });
    EXPECT_EQ(decision.projectKey, "");
    EXPECT_TRUE(decision.returnable);
    EXPECT_EQ(decision.quickOutput().decision, "other");
}

TEST(ScreenAnswer, ChoiceFollowsTheFirstUsableItem)
{
    EXPECT_EQ(
        decide(R"({"create":[{"new_key":"n1","productivity":"unproductive","name":"Clips","about":"Music"}]})").choice,
        ScreenDecision::Choice(ScreenDecision::New { "n1", ContextProductivity::unproductive, "Clips", "Music" }));

    // The first create has no name: the second is the new create, and the attach to n1 is ignored.
    const auto decision = decide(R"({"attach":[{"context_id":"n1"},{"context_id":"n2"}],"create":[
        {"new_key":"n1","productivity":"productive","name":"","about":""},
        {"new_key":"n2","productivity":"Productive","name":"Report","about":"Q2"}]})");
    EXPECT_EQ(decision.choice,
        ScreenDecision::Choice(ScreenDecision::New { "n2", ContextProductivity::productive, "Report", "Q2" }));

    EXPECT_EQ(decide(R"({"attach":[{"context_id":"c9"},{"context_id":"c2"},{"context_id":"c1"}]})").choice,
        ScreenDecision::Choice(ScreenDecision::Existing { "c2" }));

    // A context key wins over a create key of the same text.
    EXPECT_EQ(decide(R"({"attach":[{"context_id":"c1"}],"create":[
        {"new_key":"c1","productivity":"productive","name":"Same key","about":""}]})")
                  .choice,
        ScreenDecision::Choice(ScreenDecision::Existing { "c1" }));
}

TEST(ScreenAnswer, ReturnableDependsOnTheRulesActions)
{
    const std::string answer = R"({"attach":[{"context_id":"c1"}]})";
    EXPECT_FALSE(decide(answer).returnable);
    EXPECT_TRUE(decide(answer, { RuleAction::attach, RuleAction::create }).returnable);
    EXPECT_TRUE(decide(R"({"attach":[{"context_id":"c1"}],"set_return":[{"context_id":"c1"}]})").returnable);
    EXPECT_FALSE(decide(R"({"attach":[{"context_id":"c1"}],"set_return":[{"context_id":"c2"}]})").returnable);
}

TEST(ScreenAnswer, ProjectOfTheChosenContextAndChangesOfOthers)
{
    const std::string answer = R"({"attach":[{"context_id":"c1"}],
        "set_project":[{"context_id":"c1","to":"p2"},{"context_id":"c1","to":"p3"},{"context_id":"c2","to":"p1"}]})";
    auto decision = decide(answer);
    EXPECT_EQ(decision.projectKey, "p2");
    EXPECT_TRUE(decision.changes.empty()) << "with attach among the actions, projects only travel in projectKey";

    // Without a chosen context every known key may change project.
    decision = decide(R"({"set_project":[{"context_id":"c1","to":"p2"},{"context_id":"c1","to":"p3"},
        {"context_id":"c2","to":"p1"}]})",
        { RuleAction::setProject });
    EXPECT_EQ(decision.projectKey, "");
    EXPECT_EQ(decision.changes,
        (std::vector<ScreenDecision::Change> {
            { .contextKey = "c1", .project = "p3" }, { .contextKey = "c2", .project = "p1" } }));

    decision = decide(R"({"attach":[{"context_id":"c1"}],
        "set_project":[{"context_id":"c1","to":"p2"},{"context_id":"c3","to":""},{"context_id":"c2","to":"none"}],
        "set_latest":[{"context_id":"c3","latest":"Drafting"},{"context_id":"c9","latest":"x"},{"context_id":"c3","latest":""}],
        "rename":[{"context_id":"c2","name":"","about":"ignored"},{"context_id":"c3","name":"Q2","about":""}]})",
        { RuleAction::setProject, RuleAction::rename, RuleAction::setLatest });
    EXPECT_EQ(decision.changes,
        (std::vector<ScreenDecision::Change> {
            { .contextKey = "c3", .name = "Q2", .about = "", .latest = "" },
            { .contextKey = "c2", .project = "none" },
        }))
        << "the chosen context's project is not a change";
    EXPECT_EQ(decision.projectKey, "p2");
}

TEST(ScreenAnswer, GuessKeepsKnownScreensWithClampedLevels)
{
    const auto decision = decide(R"({"attach":[{"context_id":"c1"}],"guess":[
        {"broad":"","narrower":"","narrowest":"","has_subject":false,"same":[]},
        {"broad":"Video","narrower":"Music","narrowest":"Song","has_subject":true,"original_work":"c2",
         "same":[{"screen_id":"s1","level":-1},{"screen_id":"s2","level":2},{"screen_id":"s3","level":7},
                 {"screen_id":"s9","level":2}]}]})");
    ASSERT_TRUE(decision.guess);
    EXPECT_EQ(decision.guess->broad, "Video");
    EXPECT_EQ(decision.guess->same, (std::map<std::string, std::int64_t> { { "s1", 0 }, { "s2", 2 }, { "s3", 3 } }));
    EXPECT_FALSE(decision.stage) << "no stage for an existing context";
}

TEST(ScreenAnswer, StageOfANewContext)
{
    const auto stage = [](const char* stageText, bool hasSubject, bool withGuess) {
        std::string answer = R"({"create":[{"new_key":"n1","productivity":"productive","name":"Clips","about":"")";
        if (stageText)
            answer += std::string(R"(,"stage":")") + stageText + "\"";
        answer += "}]";
        if (withGuess)
            answer += std::string(R"(,"guess":[{"broad":"Video","narrower":"","narrowest":"","has_subject":)")
                + (hasSubject ? "true" : "false") + R"(,"same":[]}])";
        return decide(answer + "}").stage;
    };
    EXPECT_EQ(stage("subject", true, true), ContextStage::subject);
    EXPECT_EQ(stage("subject", false, true), ContextStage::broad);
    EXPECT_EQ(stage("Subject", true, true), ContextStage::broad);
    EXPECT_EQ(stage(nullptr, true, true), ContextStage::broad);
    EXPECT_EQ(stage("subject", true, false), std::nullopt);
}

TEST(ScreenAnswer, MovesNeedAGuessAndAKnownTarget)
{
    const std::string moves = R"("move":[{"screen_id":"s1","to":"c1"},{"screen_id":"s1","to":"c2"},
        {"screen_id":"s2","to":"other"},{"activity_id":"a1","to":"c1"},{"screen_id":"s9","to":"c1"},
        {"screen_id":"s3","to":"n1"}])";
    const std::string create = R"("create":[{"new_key":"n1","productivity":"productive","name":"Clips","about":""}])";
    const std::string guess
        = R"("guess":[{"broad":"Video","narrower":"","narrowest":"","has_subject":false,"same":[]}])";
    EXPECT_EQ(decide("{" + moves + "," + create + "," + guess + "}").moves,
        (std::vector<ScreenDecision::Move> { { "s1", "c1" }, { "s3", "n1" } }));
    EXPECT_TRUE(decide("{" + moves + "," + create + "}").moves.empty());
}

TEST(ScreenAnswer, MergesKeepKnownKeysOtherThanTheKeptOne)
{
    const auto decision = decide(R"({"merge":[
        {"keep_id":"c1","merge_ids":["c1","c9","c2","c2"]},
        {"keep_id":"c2","merge_ids":["c2"]},
        {"keep_id":"n1","merge_ids":["c3"]},
        {"keep_id":"c3","merge_ids":["n1","c1"],"name":"x"}]})");
    EXPECT_EQ(decision.merges, (std::vector<ScreenDecision::Merge> { { "c1", { "c2", "c2" } }, { "c3", { "c1" } } }));
}

TEST(ScreenAnswer, QuickOutputRenamesNeedAGuess)
{
    const std::vector actions { RuleAction::attach, RuleAction::rename, RuleAction::guess };
    const std::string rename = R"("rename":[{"context_id":"c3","name":"Report","about":""}])";
    auto output = decide(R"({"attach":[{"context_id":"c1"}],)" + rename
            + R"(,"guess":[{"broad":"Work","narrower":"","narrowest":"","has_subject":false,"same":[]}]})",
        actions)
                      .quickOutput();
    EXPECT_EQ(output.renames, (std::vector<QuickOutput::Rename> { { "c3", "Report", "" } }));
    EXPECT_EQ(output.decision, "existing");
    EXPECT_EQ(output.contextID, "c1");
    output = decide(R"({"attach":[{"context_id":"c1"}],)" + rename + "}", actions).quickOutput();
    EXPECT_FALSE(output.renames);
}

} // namespace
} // namespace quorvel
