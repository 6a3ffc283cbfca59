#include "tests/QuorvelHelper/Analysis/PassesFixture.hpp"

namespace quorvel {
namespace {

using Ref = SessionPlan::ActivityRef;
using Target = SessionPlan::Target;

class SplitPassTest : public test::PassesFixture {
protected:
    ContextRule splitRule = rule("split", "Split them. {{split}}");
};

TEST_F(SplitPassTest, PlanSplitShowsEachContextAndPlacesActivitiesByAnswerAndGap)
{
    rows.context({ .id = 1, .name = "Docs", .lastActivityAt = start - 600 });
    rows.session(10, 1, start - 3000, start - 600, "Drafting");
    rows.activity({ .id = 201, .contextID = 1, .start = start - 3000, .end = start - 2000, .text = "Outline",
        .sessionID = 10 });
    rows.activity({ .id = 202, .contextID = 1, .start = start - 1200, .end = start - 600, .text = "Intro",
        .sessionID = 10 });
    rows.activity({ .id = 203, .contextID = 1, .start = start + 100, .end = start + 200, .text = "Review" });

    BatchPlan plan;
    plan.start = at(0);
    plan.end = at(600);
    plan.newContexts = { { "n1", ContextProductivity::productive, "Notes", "" } };
    plan.activities = {
        { at(0), at(100), "Docs", "Edit intro", {}, PlanContextRef::existing(1), "" },
        { at(200), at(300), "Docs", "Fix typos", {}, PlanContextRef::existing(1), "" },
        { at(300), at(600), "Notes", "Write notes", {}, PlanContextRef::newContext("n1"), "" },
        { at(300), at(600), "Mail", "Inbox", {}, std::nullopt, "" },
    };
    replies.push_back(R"({"split":[)"
                      R"({"context_id":"c1","continued_session_name":"Drafting intro","assignments":[)"
                      R"({"activity_id":"a1","session":"continue","new_session_name":"","reason":""},)"
                      R"({"activity_id":"a3","session":"new","new_session_name":"Typos","reason":"switch"},)"
                      R"({"activity_id":"a3","session":"continue","new_session_name":"","reason":""}]},)"
                      R"({"context_id":"c1","continued_session_name":"Ignored","assignments":[]},)"
                      R"({"context_id":"c2","continued_session_name":"Unused","assignments":[]}]})");
    const auto plans = run(passes().splitSessions(splitRule, plan, {}));

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].task, ModelTask::split);
    EXPECT_EQ(requests[0].prompt,
        "User-flagged sessions:\nnone\n\nInput by context:\n[\n"
        "  {\n    \"context_id\" : \"c1\",\n    \"context_name\" : \"Docs\",\n    \"current_session\" : {\n"
        "      \"name\" : \"Drafting\",\n      \"recent_activities\" : [\n        \"08:10:00 Outline\",\n"
        "        \"08:40:00 Intro\"\n      ]\n    },\n    \"must_start_new\" : false,\n    \"new_activities\" : [\n"
        "      {\n        \"activity_id\" : \"a1\",\n        \"start\" : \"09:00:00\",\n        \"text\" : \"Edit intro\"\n"
        "      },\n      {\n        \"activity_id\" : \"a2\",\n        \"start\" : \"09:01:40\",\n"
        "        \"text\" : \"Review\"\n      },\n      {\n        \"activity_id\" : \"a3\",\n"
        "        \"start\" : \"09:03:20\",\n        \"text\" : \"Fix typos\"\n      }\n    ]\n  },\n"
        "  {\n    \"context_id\" : \"c2\",\n    \"context_name\" : \"Notes\",\n    \"current_session\" : null,\n"
        "    \"must_start_new\" : false,\n    \"new_activities\" : [\n      {\n        \"activity_id\" : \"a4\",\n"
        "        \"start\" : \"09:05:00\",\n        \"text\" : \"Write notes\"\n      }\n    ]\n  }\n]");

    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0],
        (SessionPlan { PlanContextRef::existing(1), { { "Typos", "switch" } },
            { { Ref::planned(0), Target::existing(10) }, { Ref::stored(203), Target::existing(10) },
                { Ref::planned(1), Target::newSession(0) } },
            { { 10, "Drafting intro" } } }));
    EXPECT_EQ(plans[1],
        (SessionPlan { PlanContextRef::newContext("n1"), { { "Notes", "" } },
            { { Ref::planned(2), Target::newSession(0) } }, {} }));
}

TEST_F(SplitPassTest, ResplitWritesTheStoreAndSkipsContextsMergedAway)
{
    rows.context({ .id = 5, .name = "Mail", .lastActivityAt = start + 180 });
    rows.context({ .id = 6, .name = "Old mail", .lastActivityAt = start, .mergedInto = 5 });
    rows.session(20, 5, start - 9000, start - 7200, "Morning mail");
    rows.activity({ .id = 300, .contextID = 5, .start = start - 9000, .end = start - 7200, .text = "Read",
        .sessionID = 20 });
    rows.activity({ .id = 301, .contextID = 5, .start = start, .end = start + 60, .text = "Reply" });
    rows.activity({ .id = 302, .contextID = 5, .start = start + 60, .end = start + 120, .text = "Invoice" });
    rows.activity({ .id = 303, .contextID = 5, .start = start + 120, .end = start + 180, .text = "Travel" });
    rows.activity({ .id = 304, .contextID = 6, .start = start, .end = start + 60, .text = "Left behind" });
    replies.push_back(R"({"split":[{"context_id":"c1","continued_session_name":"Ignored","assignments":[)"
                      R"({"activity_id":"a1","session":"continue","new_session_name":"","reason":""},)"
                      R"({"activity_id":"a2","session":"new","new_session_name":"Invoices","reason":"r2"},)"
                      R"({"activity_id":"a3","session":"new","new_session_name":"Travel","reason":"r3"}]}]})");
    run(passes().resplit(splitRule, { 6 }, {}));

    ASSERT_EQ(requests.size(), 1u);
    // The session ended two hours before: more than the gap.
    EXPECT_NE(requests[0].prompt.find("\"must_start_new\" : true"), std::string::npos) << requests[0].prompt;
    EXPECT_EQ(requests[0].prompt.find("Left behind"), std::string::npos);
    EXPECT_EQ(rows.texts("SELECT s.name || ':' || group_concat(a.id) FROM sessions s JOIN activities a "
                         "ON a.session_id = s.id GROUP BY s.id ORDER BY s.start_at"),
        (std::vector<std::string> { "Morning mail:300", "Mail:301", "Invoices:302", "Travel:303" }));
    EXPECT_EQ(rows.value("SELECT session_id FROM activities WHERE id = 304"), std::nullopt);
}

TEST_F(SplitPassTest, NothingToSplitAsksNoModel)
{
    run(passes().resplit(splitRule, { 42 }, {}));
    EXPECT_TRUE(run(passes().splitSessions(splitRule, BatchPlan {}, {})).empty());
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace quorvel
