#include "tests/QuorvelHelper/Analysis/PassesFixture.hpp"

namespace quorvel {
namespace {

class ConsolidationPassTest : public test::PassesFixture {
protected:
    // Two targets (one with activities, one seen only in judgments), a context to compare with
    // and an activity of no context; the consolidation has never run.
    void seed()
    {
        rows.project(1, "Web");
        rows.context({ .id = 1, .name = "Site", .lastActivityAt = start + 600, .projectID = 1 });
        rows.context({ .id = 2, .name = "Video", .productivity = "unproductive", .lastActivityAt = start + 900 });
        rows.context({ .id = 3, .name = "Old", .lastActivityAt = start - 3 * 86400 });
        rows.activity({ .id = 401, .contextID = 1, .start = start, .end = start + 300, .text = "Edit page",
            .clues = { "a", "b", "c", "d", "e", "f" }, .app = "Code Editor Long Name" });
        rows.activity(
            { .id = 402, .contextID = 1, .start = start + 300, .end = start + 600, .text = "Check page", .app = "Web" });
        rows.activity({ .id = 403, .start = start + 1000, .end = start + 1100, .text = "ls", .app = "Terminal" });
        rows.judgment(1, start + 700, 2);
        rows.judgment(2, start + 800, 2);
    }

    std::optional<Date> lastConsolidation() { return rows.store->lastConsolidation(); }

    ContextRule consolidateRule = rule("consolidate", "Tidy up. {{rename}}");
};

TEST_F(ConsolidationPassTest, ShowsTargetsJudgmentsComparisonsAndTheFlowThenAppliesThePlan)
{
    seed();
    replies.push_back(R"({"rename":[{"context_id":"c2","name":"Site work","about":"Pages"}]})");
    const auto resplit = run(passes().consolidateContexts(consolidateRule, {}));

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].task, ModelTask::consolidate);
    EXPECT_EQ(requests[0].prompt,
        "Contexts (with activities):\n[\n"
        "  {\n    \"id\" : \"c1\",\n    \"productivity\" : \"unproductive\",\n    \"productivity_fixed\" : false,\n"
        "    \"name\" : \"Video\",\n    \"name_fixed\" : false,\n    \"about\" : \"\",\n    \"compare_only\" : false,\n"
        "    \"activities\" : [],\n    \"judgments\" : [\n      \"09:11 unknown\",\n      \"09:13 unknown\"\n    ],\n"
        "    \"project\" : \"\",\n    \"project_fixed\" : false,\n    \"can_close\" : false,\n    \"latest\" : \"\"\n  },\n"
        "  {\n    \"id\" : \"c2\",\n    \"productivity\" : \"productive\",\n    \"productivity_fixed\" : false,\n"
        "    \"name\" : \"Site\",\n    \"name_fixed\" : false,\n    \"about\" : \"\",\n    \"compare_only\" : false,\n"
        "    \"activities\" : [\n      \"a1 09:00 Edit page | clues: a, b, c, d, e\",\n"
        "      \"a2 09:05 Check page | clues: \"\n    ],\n"
        "    \"project\" : \"p1\",\n    \"project_fixed\" : false,\n    \"can_close\" : true,\n    \"latest\" : \"\"\n  },\n"
        "  {\n    \"id\" : \"c3\",\n    \"productivity\" : \"productive\",\n    \"productivity_fixed\" : false,\n"
        "    \"name\" : \"Old\",\n    \"name_fixed\" : false,\n    \"about\" : \"\",\n    \"compare_only\" : true,\n"
        "    \"activities\" : [],\n    \"project\" : \"\",\n    \"project_fixed\" : true,\n    \"can_close\" : false\n  }\n]"
        "\n\nTime flow (time context app):\n09:00 c2 Code Editor Lo\n09:11 c1 unknown (judgment only)"
        "\n\nOther activities:\na3 09:16 ls | clues: "
        "\n\nProjects:\n[\n  {\n    \"id\" : \"p1\",\n    \"name\" : \"Web\",\n    \"about\" : \"\",\n"
        "    \"contexts\" : [\n      \"Site\"\n    ],\n    \"clues\" : [\n      \"a\",\n      \"b\",\n      \"c\",\n"
        "      \"d\",\n      \"e\",\n      \"f\"\n    ]\n  }\n]"
        "\n\nUser-corrected projects:\nnone"
        "\n\nUser-flagged contexts and sessions:\nnone");

    EXPECT_TRUE(resplit.empty());
    EXPECT_EQ(rows.texts("SELECT name FROM contexts WHERE id = 1"), std::vector<std::string> { "Site work" });
    // The latest activity start, not the present: later batches may still bring earlier work.
    EXPECT_EQ(lastConsolidation(), at(1000));
}

TEST_F(ConsolidationPassTest, AFailingModelLeavesTheStoreAsItWas)
{
    seed();
    replies.push_back("");
    EXPECT_THROW(run(passes().consolidateContexts(consolidateRule, {})), std::runtime_error);
    EXPECT_EQ(lastConsolidation(), std::nullopt);
    EXPECT_EQ(rows.texts("SELECT name FROM contexts WHERE id = 1"), std::vector<std::string> { "Site" });
}

TEST_F(ConsolidationPassTest, EarlyExitsAskNoModel)
{
    // No activity at all: nothing is recorded.
    EXPECT_TRUE(run(passes().consolidateContexts(consolidateRule, {})).empty());
    EXPECT_EQ(lastConsolidation(), std::nullopt);

    // The first run looks back one day: a context last active before that is not consolidated.
    rows.context({ .id = 1, .name = "Yesterday", .lastActivityAt = start + 3600 - 90000 });
    rows.activity({ .id = 1, .contextID = 1, .start = start - 90000, .end = start - 89000 });
    EXPECT_TRUE(run(passes().consolidateContexts(consolidateRule, {})).empty());
    EXPECT_EQ(lastConsolidation(), at(-90000));

    // A context active since, whose activities all started before the window: none to send.
    rows.context({ .id = 2, .name = "Judged", .lastActivityAt = start });
    rows.activity({ .id = 2, .contextID = 2, .start = start - 95000, .end = start - 94000 });
    EXPECT_TRUE(run(passes().consolidateContexts(consolidateRule, {})).empty());
    EXPECT_EQ(lastConsolidation(), at(-90000));
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace quorvel
