#include "ContextCore/Analysis/LinkRequest.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"
#include "Foundation/Json.hpp"
#include "tests/ContextCore/Analysis/RequestInputs.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::context;
using test::projectKeys;
using ContextRef = BatchPlan::ContextRef;
using Contexts = std::vector<ContextRecord>;
using Activities = std::vector<BatchPlan::Activity>;

Contexts contexts(std::int64_t first, std::int64_t last)
{
    Contexts list;
    for (std::int64_t id = first; id <= last; ++id)
        list.push_back(context(id));
    return list;
}

BatchPlan::Activity activity(std::string text, std::vector<std::string> clues = {})
{
    return { .app = "Mail", .text = std::move(text), .clues = std::move(clues) };
}

BatchPlan planOf(Activities activities)
{
    return { .start = Date(100), .end = Date(200), .activities = std::move(activities) };
}

TEST(LinkRequest, CandidatesAndTheirKeys)
{
    const Contexts recent = contexts(1, 45);
    Contexts issueMatched { context(3), context(20), context(40) };
    for (std::int64_t id = 100; id < 109; ++id)
        issueMatched.push_back(context(id));
    const Contexts corrected { context(200), context(201), context(100) };
    const LinkRequest request({}, recent, issueMatched, corrected, projectKeys());

    ASSERT_EQ(request.candidates.size(), 49u);
    EXPECT_EQ(request.candidates[39].id, 40);
    EXPECT_EQ(request.candidates[40].id, 100);
    EXPECT_EQ(request.candidates[46].id, 106) << "only the first ten issue-matched contexts count";
    EXPECT_EQ(request.candidates[47].id, 200);
    EXPECT_EQ(request.candidates[48].id, 201);
    EXPECT_EQ(request.contextKeys.id("c49"), 201);
    EXPECT_EQ(request.contextKeys.id("c1"), 1);
    EXPECT_EQ(request.projects.id("p2"), 71);
}

TEST(LinkRequest, IssueKeysFixActivitiesToOneCandidate)
{
    const Activities activities { activity("Fixing PROJ-12", { "PROJ-12" }), activity("PROJ-12 and ABC-3"),
        activity("ABC-3 review") };
    const Contexts oneCarrier { context(1, { "PROJ-12" }), context(2, { "XYZ-1" }) };
    LinkRequest request(activities, oneCarrier, {}, {}, {});
    EXPECT_EQ(request.fixed, (std::map<std::size_t, std::int64_t> { { 0, 1 } }));
    EXPECT_EQ(LinkRequest::issueKeys(activities), (std::set<std::string> { "PROJ-12", "ABC-3" }));

    const Contexts twoCarriers { context(1, { "PROJ-12" }), context(2, { "PROJ-12" }) };
    EXPECT_TRUE(LinkRequest(activities, twoCarriers, {}, {}, {}).fixed.empty());
}

TEST(LinkRequest, ActivityKeys)
{
    EXPECT_EQ(LinkRequest::activityKey(0), "a1");
    for (const auto* key : { "a3", "a03", "a+3" })
        EXPECT_EQ(LinkRequest::activityIndex(key, 4), 2u) << key;
    for (const auto* key : { "a0", "a", "A3", "b2", "a3x", "a5", "a-1", "a 3", "a99999999999999999999999" })
        EXPECT_EQ(LinkRequest::activityIndex(key, 4), std::nullopt) << key;
}

class LinkOutput : public testing::Test {
protected:
    LinkOutput()
        : request(activities, contexts(11, 13), {}, {}, projectKeys())
    {
    }

    static LinkRequest::Output::Link link(
        std::string activityID, std::string contextID, std::string newKey = "", std::string decision = "existing")
    {
        return { std::move(activityID), std::move(decision), std::move(contextID), std::move(newKey), "because" };
    }

    const Activities activities { activity("PROJ-9 fix"), activity("b"), activity("c"), activity("d") };
    LinkRequest request;
};

TEST_F(LinkOutput, LinksResolveCandidatesThenNewContexts)
{
    LinkRequest::Output output;
    output.newContexts = { { "n2", "unproductive", "Clips", "" }, { "n2", "productive", "Second n2", "" },
        { "n10", "Unproductive", "Report", "" }, { "n3", "productive", "", "" } };
    output.links = { link("a2", "n2"), link("a3", "c9", "c2"), link("a4", "n3"), link("a1", "", "", "other") };
    BatchPlan plan = planOf(activities);
    LinkRequest(activities, contexts(11, 13), {}, {}, projectKeys()).apply(output, plan);

    EXPECT_EQ(plan.activities[0].context, std::nullopt) << "no fixed activity here";
    EXPECT_EQ(plan.activities[1].context, ContextRef::newContext("n2"));
    EXPECT_EQ(plan.activities[2].context, ContextRef::existing(12));
    EXPECT_EQ(plan.activities[3].context, std::nullopt) << "a new context without a name is dropped";
    EXPECT_EQ(plan.activities[3].linkReason, "because");
    EXPECT_EQ(plan.newContexts,
        (std::vector<BatchPlan::NewContext> { { "n2", ContextProductivity::unproductive, "Clips", "" } }))
        << "n10 is used by no activity";
}

TEST_F(LinkOutput, FixedActivitiesKeepTheirIssueContext)
{
    const Contexts candidates { context(11, { "PROJ-9" }), context(12) };
    const LinkRequest fixedRequest(activities, candidates, {}, {}, {});
    LinkRequest::Output output;
    output.links = { link("a1", "", "", "other") };
    BatchPlan plan = planOf(activities);
    fixedRequest.apply(output, plan);
    EXPECT_EQ(plan.activities[0].context, ContextRef::existing(11));
    EXPECT_EQ(plan.activities[0].linkReason, "이슈 번호 일치");

    plan = planOf(activities);
    fixedRequest.apply(LinkRequest::Output {}, plan);
    EXPECT_EQ(plan.activities[0].context, ContextRef::existing(11)) << "fixed even without a link";
}

TEST_F(LinkOutput, NewContextsSortByKeyText)
{
    LinkRequest::Output output;
    output.newContexts = { { "n2", "productive", "Two", "" }, { "n10", "productive", "Ten", "" } };
    output.links = { link("a2", "n2"), link("a3", "", "n10") };
    BatchPlan plan = planOf(activities);
    request.apply(output, plan);
    ASSERT_EQ(plan.newContexts.size(), 2u);
    EXPECT_EQ(plan.newContexts[0].key, "n10");
    EXPECT_EQ(plan.newContexts[1].key, "n2");
}

TEST_F(LinkOutput, UpdatesNeedALinkedContext)
{
    LinkRequest::Output output;
    output.links = { link("a2", "c1"), link("a3", "c2") };
    output.updates = {
        { "c3", "dropped", "done", "p1", "" },
        { "c1", "Writing", "done", "p2", "a2" },
        { "c2", std::nullopt, "Done", "none", "a2" },
        { "n1", "no such context", "open", "", "" },
    };
    BatchPlan plan = planOf(activities);
    request.apply(output, plan);
    EXPECT_EQ(plan.updates,
        (std::vector<BatchPlan::ContextUpdate> {
            { ContextRef::existing(11), "Writing", true, 71, 1 },
            { ContextRef::existing(12), std::nullopt, false, std::nullopt, std::nullopt },
        }));
}

TEST(LinkRequestOutput, DecodesItsJsonForm)
{
    const auto output = LinkRequest::Output::fromJson(parseJson(R"({"links":[{"activity_id":"a1","decision":"existing",
        "context_id":"c1","new_key":"","reason":"r"}],"new_contexts":[],"updates":[{"context_ref":"c1","status":"open",
        "project":"","return_activity":""},{"context_ref":"c1","latest":null,"status":"open","project":"","return_activity":""}]})"));
    EXPECT_EQ(output.links.size(), 1u);
    EXPECT_FALSE(output.updates[0].latest);
    EXPECT_FALSE(output.updates[1].latest);
    for (const auto* text :
        { R"({"links":[],"new_contexts":[]})",
            R"({"links":[{"activity_id":"a1","decision":"existing","context_id":"c1","new_key":"","reason":1}],"new_contexts":[],"updates":[]})",
            R"({"links":[],"new_contexts":[{"new_key":"n1","name":"x","about":""}],"updates":[]})" })
        EXPECT_THROW(LinkRequest::Output::fromJson(parseJson(text)), JsonError) << text;
}

// The link rule's answer, applied to a plan that may hold links already.
class LinkAnswer : public testing::Test {
protected:
    LinkAnswer()
        : request(activities, contexts(11, 13), {}, {}, projectKeys())
    {
        plan.activities[1].context = ContextRef::existing(12);
        plan.activities[1].linkReason = "earlier";
    }

    void apply(const std::string& json) { request.apply(RuleAnswer::decode(json), plan); }

    const Activities activities { activity("a"), activity("b"), activity("c"), activity("d") };
    LinkRequest request;
    BatchPlan plan = planOf(activities);
};

TEST_F(LinkAnswer, OnlyPendingActivitiesAreLinked)
{
    apply(R"({"attach":[{"activity_id":"a1","context_id":"c1","reason":"r1"},{"activity_id":"a2","context_id":"c3"},
        {"activity_id":"a9","context_id":"c1"},{"context_id":"c1"}]})");
    EXPECT_EQ(plan.activities[0].context, ContextRef::existing(11));
    EXPECT_EQ(plan.activities[0].linkReason, "r1");
    EXPECT_EQ(plan.activities[1].context, ContextRef::existing(12));
    EXPECT_EQ(plan.activities[1].linkReason, "earlier");
    EXPECT_EQ(plan.activities[2].context, std::nullopt);
}

TEST_F(LinkAnswer, LaterLinkOverwritesAndUnknownKeysUnlink)
{
    apply(R"({"attach":[{"activity_id":"a1","context_id":"c2","reason":"first"},
        {"activity_id":"a1","context_id":"c9","reason":"second"}]})");
    EXPECT_EQ(plan.activities[0].context, std::nullopt);
    EXPECT_EQ(plan.activities[0].linkReason, "second");
}

TEST_F(LinkAnswer, NewContextTakesTheNameOfItsRename)
{
    apply(R"({"attach":[{"activity_id":"a1","context_id":"n1"},{"activity_id":"a3","context_id":"n3"}],
        "create":[{"new_key":"n1","productivity":"productive","name":"Draft","about":"d"},
                  {"new_key":"n2","productivity":"productive","name":"Unused","about":""},
                  {"new_key":"n3","productivity":"productive","name":"","about":""}],
        "rename":[{"context_id":"n1","name":"First","about":"x"},{"context_id":"n1","name":"Report","about":"Q2"},
                  {"context_id":"n1","name":"","about":"ignored"}],
        "set_latest":[{"context_id":"n2","latest":"dropped with n2"}]})");
    EXPECT_EQ(plan.newContexts,
        (std::vector<BatchPlan::NewContext> { { "n1", ContextProductivity::productive, "Report", "Q2" } }));
    EXPECT_EQ(plan.activities[0].context, ContextRef::newContext("n1"));
    EXPECT_EQ(plan.activities[2].context, std::nullopt) << "a create without a name links nothing";
    EXPECT_TRUE(plan.updates.empty());
}

TEST_F(LinkAnswer, ClashingKeysAreRenumbered)
{
    plan.newContexts = { { "n1", ContextProductivity::productive, "Earlier", "" } };
    plan.activities[1].context = ContextRef::newContext("n1");
    apply(R"({"attach":[{"activity_id":"a1","context_id":"n1"},{"activity_id":"a3","context_id":"n1-2"}],
        "create":[{"new_key":"n1","productivity":"productive","name":"Mine","about":""},
                  {"new_key":"n1-2","productivity":"unproductive","name":"Other","about":""}],
        "set_latest":[{"context_id":"n1","latest":"Writing"}]})");
    EXPECT_EQ(plan.newContexts,
        (std::vector<BatchPlan::NewContext> { { "n1", ContextProductivity::productive, "Earlier", "" },
            { "n1-3", ContextProductivity::productive, "Mine", "" },
            { "n1-2", ContextProductivity::unproductive, "Other", "" } }));
    EXPECT_EQ(plan.activities[0].context, ContextRef::newContext("n1-3"));
    EXPECT_EQ(plan.activities[1].context, ContextRef::newContext("n1"));
    EXPECT_EQ(plan.activities[2].context, ContextRef::newContext("n1-2"));
    EXPECT_EQ(plan.updates,
        (std::vector<BatchPlan::ContextUpdate> { { ContextRef::newContext("n1-3"), "Writing", false, {}, {} } }));
}

TEST_F(LinkAnswer, UpdatesOfStoredContextsLinkedBefore)
{
    apply(R"({"set_latest":[{"context_id":"c2","latest":"Reviewing"}],"close":[{"context_id":"c2"}],
        "set_return":[{"context_id":"c2","activity_id":"a2"}],"set_project":[{"context_id":"c2","to":"none"}]})");
    EXPECT_EQ(plan.updates,
        (std::vector<BatchPlan::ContextUpdate> {
            { ContextRef::existing(12), "Reviewing", true, std::nullopt, std::nullopt } }))
        << "a2 was linked before this call, so it is no return point";
    EXPECT_EQ(plan.activities[0].context, std::nullopt);
}

TEST_F(LinkAnswer, ReturnPointAndProjectOfNewlyLinkedContext)
{
    apply(R"({"attach":[{"activity_id":"a3","context_id":"c1"}],
        "set_return":[{"context_id":"c1","activity_id":"a3"}],"set_project":[{"context_id":"c1","to":"p1"}]})");
    EXPECT_EQ(plan.updates,
        (std::vector<BatchPlan::ContextUpdate> { { ContextRef::existing(11), std::nullopt, false, 70, 2 } }));
}

TEST_F(LinkAnswer, RenamesNeedANewlyLinkedCandidate)
{
    const std::string renames = R"("rename":[{"context_id":"c1","name":"Q2 report","about":""},
        {"context_id":"c2","name":"Linked before","about":""},{"context_id":"c1","name":"","about":"x"}])";
    apply("{" + renames + "}");
    EXPECT_TRUE(plan.renames.empty());
    apply(R"({"attach":[{"activity_id":"a1","context_id":"c1"}],)" + renames + "}");
    EXPECT_EQ(plan.renames, (std::vector<ConsolidationPlan::Rename> { { 11, "Q2 report", "" } }));
}

TEST_F(LinkAnswer, KeepsWhatThePlanHeld)
{
    plan.updates = { { ContextRef::existing(12), "old", false, {}, {} } };
    plan.renames = { { 12, "Old name", "" } };
    plan.segments = { { "/recordings/a.mp4", Date(100), Date(190), 10 } };
    apply(R"({"attach":[{"activity_id":"a1","context_id":"c1"}]})");
    EXPECT_EQ(plan.updates.size(), 1u);
    EXPECT_EQ(plan.renames.size(), 1u);
    EXPECT_EQ(plan.segments.size(), 1u);
    EXPECT_EQ(LinkRequest::pending(plan), (std::vector<std::size_t> { 2, 3 }));
}

TEST(PlanReferences, EqualityAndHashing)
{
    EXPECT_EQ(ContextRef::existing(3), ContextRef::existing(3));
    EXPECT_NE(ContextRef::existing(3), ContextRef::newContext("3"));
    EXPECT_EQ(
        std::hash<ContextRef> {}(ContextRef::newContext("n1")), std::hash<ContextRef> {}(ContextRef::newContext("n1")));
    EXPECT_EQ(SessionPlan::ActivityRef::planned(2), SessionPlan::ActivityRef::planned(2));
    EXPECT_NE(SessionPlan::ActivityRef::planned(2), SessionPlan::ActivityRef::stored(2));
    EXPECT_NE(SessionPlan::Target::existing(1), SessionPlan::Target::newSession(1));
    EXPECT_EQ(std::hash<SessionPlan::Target> {}(SessionPlan::Target::newSession(1)),
        std::hash<SessionPlan::Target> {}(SessionPlan::Target::newSession(1)));
}

} // namespace
} // namespace quorvel
