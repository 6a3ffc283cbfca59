#include "tests/QuorvelHelper/Analysis/PassesFixture.hpp"

namespace quorvel {
namespace {

class LinkPassTest : public test::PassesFixture {
protected:
    BatchPlan plan(std::vector<BatchPlan::Activity> activities)
    {
        BatchPlan made;
        made.start = at(0);
        made.end = at(600);
        made.activities = std::move(activities);
        return made;
    }

    ContextRule linkRule = rule("link", "Link them. {{attach}} {{create}}");
};

TEST_F(LinkPassTest, ShowsCandidatesCorrectionsProjectsAndNewActivitiesAndAppliesTheAnswer)
{
    constexpr double day = 86400;
    rows.project(1, "Web", "Site");
    rows.context({ .id = 1, .name = "Fix WEB-12 login", .lastActivityAt = start - 3600, .latest = "Reading logs",
        .issueKeys = "WEB-12", .projectID = 1 });
    rows.context({ .id = 2, .name = "Video", .productivity = "unproductive", .status = "closed",
        .lastActivityAt = start - 7200, .projectSetByUser = true, .detected = false });
    rows.context({ .id = 3, .name = "Deploy OPS-7", .lastActivityAt = start - 30 * day, .issueKeys = "OPS-7" });
    rows.context({ .id = 4, .name = "Clips", .lastActivityAt = start - 9000, .mergedInto = 2 });
    rows.activity({ .id = 101, .contextID = 1, .start = start - 4000, .end = start - 3900, .text = "Edit login",
        .clues = { "WEB-12", "WEB-99 board", "repo/web" } });
    rows.judgment(1, start + 60, 4, 1); // corrected onto a context merged away since
    rows.judgment(2, start + 120, 99, 1); // corrected onto a context that is gone

    replies.push_back(R"({"attach":[{"activity_id":"a1","context_id":"c1","reason":"issue"},)"
                      R"({"activity_id":"a2","context_id":"n1","reason":"release"}],)"
                      R"("create":[{"new_key":"n1","productivity":"productive","name":"Release","about":"Notes"}]})");
    const auto linked = run(passes().linkActivities(linkRule,
        plan({ { at(0), at(300), "Code", "Fixing WEB-12", {}, std::nullopt, "" },
            { at(300), at(500), "Docs", "Release notes for WEB-12", { "OPS-7" }, std::nullopt, "" },
            { at(500), at(600), "Code", "Tests", {}, PlanContextRef::existing(1), "kept" } }),
        {}));

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rule, "link");
    EXPECT_EQ(requests[0].task, ModelTask::link);
    EXPECT_TRUE(requests[0].images.empty());
    EXPECT_EQ(requests[0].prompt,
        "Existing contexts:\n[\n"
        "  {\n    \"id\" : \"c1\",\n    \"productivity\" : \"productive\",\n    \"name\" : \"Fix WEB-12 login\",\n"
        "    \"about\" : \"\",\n    \"status\" : \"open\",\n    \"latest\" : \"Reading logs\",\n"
        "    \"clues\" : [\n      \"WEB-12\",\n      \"repo/web\"\n    ],\n"
        "    \"recent_activities\" : [\n      \"07:53:20 Edit login\"\n    ],\n    \"last_active\" : \"03-07 08:00\",\n"
        "    \"project\" : \"p1\",\n    \"project_fixed\" : true,\n    \"user_created\" : false\n  },\n"
        "  {\n    \"id\" : \"c2\",\n    \"productivity\" : \"unproductive\",\n    \"name\" : \"Video\",\n"
        "    \"about\" : \"\",\n    \"status\" : \"closed\",\n    \"latest\" : \"\",\n    \"clues\" : [],\n"
        "    \"recent_activities\" : [],\n    \"last_active\" : \"03-07 07:00\",\n"
        "    \"project\" : \"\",\n    \"project_fixed\" : true,\n    \"user_created\" : true\n  },\n"
        "  {\n    \"id\" : \"c3\",\n    \"productivity\" : \"productive\",\n    \"name\" : \"Deploy OPS-7\",\n"
        "    \"about\" : \"\",\n    \"status\" : \"open\",\n    \"latest\" : \"\",\n    \"clues\" : [],\n"
        "    \"recent_activities\" : [],\n    \"last_active\" : \"02-05 09:00\",\n"
        "    \"project\" : \"\",\n    \"project_fixed\" : false,\n    \"user_created\" : false\n  }\n]"
        "\n\nUser-corrected judgments:\n09:01:00 → c2"
        "\n\nUser-corrected productivity:\nnone"
        "\n\nProjects:\n[\n  {\n    \"id\" : \"p1\",\n    \"name\" : \"Web\",\n    \"about\" : \"Site\",\n"
        "    \"contexts\" : [\n      \"Fix WEB-12 login\"\n    ],\n"
        "    \"clues\" : [\n      \"WEB-12\",\n      \"WEB-99 board\",\n      \"repo/web\"\n    ]\n  }\n]"
        "\n\nUser-corrected projects:\nnone"
        "\n\nUser-flagged contexts and sessions:\nnone"
        "\n\nNew activities:\n[\n"
        "  {\n    \"activity_id\" : \"a1\",\n    \"start\" : \"09:00:00\",\n    \"end\" : \"09:05:00\",\n"
        "    \"app\" : \"Code\",\n    \"text\" : \"Fixing WEB-12\",\n    \"clues\" : [],\n"
        "    \"fixed_context_id\" : \"c1\"\n  },\n"
        "  {\n    \"activity_id\" : \"a2\",\n    \"start\" : \"09:05:00\",\n    \"end\" : \"09:08:20\",\n"
        "    \"app\" : \"Docs\",\n    \"text\" : \"Release notes for WEB-12\",\n    \"clues\" : [\n      \"OPS-7\"\n    ],\n"
        "    \"fixed_context_id\" : \"\"\n  }\n]");

    ASSERT_EQ(linked.newContexts.size(), 1u);
    EXPECT_EQ(linked.newContexts[0].name, "Release");
    EXPECT_EQ(linked.activities[0].context, PlanContextRef::existing(1));
    EXPECT_EQ(linked.activities[1].context, PlanContextRef::newContext(linked.newContexts[0].key));
    EXPECT_EQ(linked.activities[2].context, PlanContextRef::existing(1));
    EXPECT_EQ(linked.activities[2].linkReason, "kept");
}

TEST_F(LinkPassTest, AnEmptyStoreAndALinkedPlanStillAskWithEverySectionEmpty)
{
    replies.push_back(R"({"attach":[],"create":[]})");
    const auto before = plan({ { at(0), at(600), "Code", "Tests", {}, PlanContextRef::existing(1), "kept" } });
    const auto linked = run(passes().linkActivities(linkRule, before, {}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].prompt,
        "Existing contexts:\n[]\n\nUser-corrected judgments:\nnone\n\nUser-corrected productivity:\nnone"
        "\n\nProjects:\nnone\n\nUser-corrected projects:\nnone\n\nUser-flagged contexts and sessions:\nnone"
        "\n\nNew activities:\n[]");
    EXPECT_EQ(linked, before);
}

} // namespace
} // namespace quorvel
