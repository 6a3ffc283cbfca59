#include "ContextCore/Analysis/ConsolidationRequest.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"
#include "Foundation/Json.hpp"
#include "tests/ContextCore/Analysis/RequestInputs.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::context;
using test::projectKeys;
using Input = std::vector<std::pair<ContextRecord, std::vector<ActivityRecord>>>;
using Output = ConsolidationRequest::Output;

const Date since(10'000);

ActivityRecord activity(std::int64_t id, double start, std::optional<std::int64_t> contextID = std::nullopt)
{
    return { .id = id, .start = Date(start), .end = Date(start + 30), .app = "Mail", .contextID = contextID };
}

std::vector<ActivityRecord> activities(std::int64_t firstID, int count, double firstStart = 10'001)
{
    std::vector<ActivityRecord> list;
    for (int index = 0; index < count; ++index)
        list.push_back(activity(firstID + index, firstStart + index * 60));
    return list;
}

TEST(ConsolidationRequest, SendsTheLastActivitiesOfEachTarget)
{
    Input input { { context(1), activities(100, 75) }, { context(2), activities(300, 3, 5'000) } };
    input[1].second.push_back(activity(303, 10'000)); // exactly at the cut-off
    const ConsolidationRequest request(input, since, {}, {}, std::nullopt, projectKeys());
    EXPECT_EQ(request.targets[0].activities.size(), 75u);
    ASSERT_EQ(request.targets[0].sent.size(), 60u);
    EXPECT_EQ(request.targets[0].sent.front().record.id, 115);
    EXPECT_EQ(request.targets[0].sent.front().key, "a1");
    EXPECT_TRUE(request.targets[1].sent.empty());
    EXPECT_EQ(request.contextKeys.id("c2"), 2);
    EXPECT_EQ(request.closable, (std::set<std::int64_t> { 1 }));
    EXPECT_TRUE(request.hasActivities());
}

TEST(ConsolidationRequest, ActivityKeysRunThroughTargetsAndOthers)
{
    const Input input { { context(1), activities(100, 3) }, { context(2), activities(200, 2) } };
    std::vector<ActivityRecord> unlinked = activities(300, 4);
    unlinked.push_back(activity(400, 20'000, 7)); // linked
    unlinked.push_back(activity(401, 10'000)); // at the cut-off
    const ConsolidationRequest request(input, since, {}, unlinked, std::nullopt, {});
    EXPECT_EQ(request.targets[1].sent.at(0).key, "a4");
    EXPECT_EQ(request.targets[1].sent.at(1).key, "a5");
    ASSERT_EQ(request.others.size(), 4u);
    EXPECT_EQ(request.others.front().key, "a6");
    EXPECT_EQ(request.others.back().key, "a9");
    EXPECT_EQ(request.activityKeys.id("a9"), 303);
    EXPECT_EQ(request.activityKeys.id("a10"), std::nullopt);
}

TEST(ConsolidationRequest, ComparisonContextsFollowTheTargets)
{
    std::vector<ContextRecord> recent;
    for (std::int64_t id = 1; id <= 50; ++id)
        recent.push_back(context(id));
    const Input input { { context(3), {} }, { context(5), {} }, { context(7), {} }, { context(9), {} },
        { context(11), {} } };
    const ConsolidationRequest request(input, since, recent, {}, std::nullopt, {});
    ASSERT_EQ(request.compare.size(), 40u);
    EXPECT_EQ(request.compare.front().id, 1);
    EXPECT_EQ(request.compare.back().id, 45);
    EXPECT_EQ(request.contextKeys.id("c5"), 11);
    EXPECT_EQ(request.contextKeys.id("c6"), 1);
    EXPECT_FALSE(request.hasActivities());
    EXPECT_TRUE(request.closable.empty()) << "no target has activities";
}

TEST(ConsolidationRequest, ClosableTargets)
{
    ContextRecord pinned = context(2);
    pinned.isPinned = true;
    ContextRecord closed = context(3);
    closed.status = ContextStatus::closed;
    const Input input { { context(1), activities(100, 1) }, { pinned, activities(200, 1) },
        { closed, activities(300, 1) }, { context(4), activities(400, 1) } };
    EXPECT_EQ(ConsolidationRequest(input, since, {}, {}, 4, {}).closable, (std::set<std::int64_t> { 1 }));
    EXPECT_EQ(ConsolidationRequest(input, since, {}, {}, std::nullopt, {}).closable, (std::set<std::int64_t> { 1, 4 }));
}

TEST(ConsolidationRequest, ProjectLines)
{
    const ConsolidationRequest request({}, since, {}, {}, std::nullopt, projectKeys());
    ContextRecord record = context(1);
    EXPECT_EQ(request.project(record), (ConsolidationRequest::ProjectLine { "", false }));
    record.isProjectSetByUser = true;
    EXPECT_EQ(request.project(record), (ConsolidationRequest::ProjectLine { "", true }));
    record.projectID = 71;
    EXPECT_EQ(request.project(record), (ConsolidationRequest::ProjectLine { "p2", true }));
    record.isProjectSetByUser = false;
    EXPECT_EQ(request.project(record), (ConsolidationRequest::ProjectLine { "p2", false }));
    record.projectID = 99;
    EXPECT_EQ(request.project(record), (ConsolidationRequest::ProjectLine { "", true }));
}

class ConsolidationPlanning : public testing::Test {
protected:
    static Input targets()
    {
        ContextRecord userProject = context(2);
        userProject.isProjectSetByUser = true;
        ContextRecord foreignProject = context(3);
        foreignProject.projectID = 99;
        return { { context(1), activities(100, 2) }, { userProject, activities(200, 1) },
            { foreignProject, activities(300, 1) } };
    }

    const Input input = targets();
    const std::vector<ContextRecord> recent { context(8) };
    ConsolidationRequest request { input, since, recent, {}, std::nullopt, projectKeys() };
};

TEST_F(ConsolidationPlanning, MergesRenamesAndMoves)
{
    Output output;
    output.merges = { { "c9", { "c1" }, "", "", "" }, { "c1", { "c9", "c5" }, "Name", "About", "r" },
        { "c1", { "c2", "c1", "c4", "c2" }, "", "", "" } };
    output.renames = { { "c4", "Compared", "" }, { "c7", "Unknown", "" } };
    output.moves = { { "a1", "other", "" }, { "a2", "Other", "" }, { "a3", "c4", "" }, { "a9", "c1", "" } };
    const ConsolidationPlan plan = request.plan(output);
    EXPECT_EQ(plan.merges,
        (std::vector<ConsolidationPlan::Merge> { { 1, {}, "Name", "About" }, { 1, { 2, 1, 8, 2 }, "", "" } }));
    EXPECT_EQ(plan.renames, (std::vector<ConsolidationPlan::Rename> { { 8, "Compared", "" } }));
    EXPECT_EQ(plan.moves, (std::vector<ConsolidationPlan::Move> { { 100, std::nullopt }, { 200, 8 } }));
    EXPECT_TRUE(plan.latests.empty());
}

TEST_F(ConsolidationPlanning, ProjectChangesAndCloses)
{
    Output output;
    output.projects = { { "c1", "p1", "" }, { "c1", "none", "" }, { "c2", "p1", "" }, { "c3", "p1", "" },
        { "c4", "p1", "" }, { "c1", "p9", "" } };
    output.closes = { { "c1", "a2", "" }, { "c1", "a9", "" }, { "c4", "a1", "" }, { "c2", "a3", "" } };
    const ConsolidationPlan plan = request.plan(output);
    EXPECT_EQ(plan.projectChanges, (std::vector<ConsolidationPlan::ProjectChange> { { 1, 70 }, { 1, std::nullopt } }));
    EXPECT_EQ(plan.closes, (std::vector<ConsolidationPlan::Close> { { 1, 101 }, { 2, 200 } }));

    const ConsolidationRequest withoutProjects(input, since, recent, {}, std::nullopt, {});
    EXPECT_TRUE(withoutProjects.plan(output).projectChanges.empty()) << "\"none\" needs project keys";
}

TEST_F(ConsolidationPlanning, FromARuleAnswer)
{
    auto plan = request.plan(RuleAnswer::decode(R"({
        "close":[{"context_id":"c1"}],
        "move":[{"screen_id":"s1","to":"c1"}],
        "merge":[{"keep_id":"c1","merge_ids":["c2"]}],
        "set_latest":[{"context_id":"c1","latest":"Drafting"},{"context_id":"c9","latest":"x"},
                      {"context_id":"c4","latest":"Compared"},{"context_id":"c1","latest":""}],
        "attach":[{"context_id":"c1"}]})"));
    EXPECT_TRUE(plan.closes.empty());
    EXPECT_TRUE(plan.moves.empty());
    EXPECT_EQ(plan.merges, (std::vector<ConsolidationPlan::Merge> { { 1, { 2 }, "", "" } }));
    EXPECT_EQ(
        plan.latests, (std::vector<ConsolidationPlan::Latest> { { 1, "Drafting" }, { 8, "Compared" }, { 1, "" } }));

    plan = request.plan(RuleAnswer::decode(R"({"set_latest":[{"context_id":"c2","latest":"Only"}]})"));
    EXPECT_EQ(plan, (ConsolidationPlan { .latests = { { 2, "Only" } } }));
}

TEST(ConsolidationRequestOutput, DecodesItsJsonForm)
{
    const auto output = Output::fromJson(parseJson(R"({"merges":[{"keep_id":"c1","merge_ids":["c2"],"name":"",
        "about":"","reason":"","x":1}],"renames":[],"moves":[],"projects":[],"closes":[]})"));
    EXPECT_EQ(output.merges.at(0).mergeIDs, std::vector<std::string> { "c2" });
    for (const auto* text :
        { R"({"merges":[],"renames":[],"moves":[],"projects":[]})",
            R"({"merges":[{"keep_id":"c1","merge_ids":["c2"],"name":"","about":""}],"renames":[],"moves":[],"projects":[],"closes":[]})" })
        EXPECT_THROW(Output::fromJson(parseJson(text)), JsonError) << text;
}

} // namespace
} // namespace quorvel
