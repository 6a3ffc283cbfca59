#include <gtest/gtest.h>

#include "Foundation/AppCalendar.hpp"
#include "QuorvelHelper/Analysis/ConsolidateContextView.hpp"
#include "QuorvelHelper/Analysis/LinkActivityView.hpp"
#include "QuorvelHelper/Analysis/LinkContextView.hpp"
#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"
#include "QuorvelHelper/Analysis/SplitInput.hpp"

namespace quorvel {
namespace {

TEST(ModelInputJSON, LinkViewsWriteEveryKeyInDeclarationOrderWithSlashesAsTheyAre)
{
    const std::vector<LinkContextView> contexts { { "c1", "productive", "Fix a/b", "", "open", "", {}, { "09:00:00 Edit" },
        "03-07 09:05", "", true, false } };
    EXPECT_EQ(modelInputJSON(std::span<const LinkContextView>(contexts)),
        "[\n  {\n    \"id\" : \"c1\",\n    \"productivity\" : \"productive\",\n    \"name\" : \"Fix a/b\",\n"
        "    \"about\" : \"\",\n    \"status\" : \"open\",\n    \"latest\" : \"\",\n    \"clues\" : [],\n"
        "    \"recent_activities\" : [\n      \"09:00:00 Edit\"\n    ],\n    \"last_active\" : \"03-07 09:05\",\n"
        "    \"project\" : \"\",\n    \"project_fixed\" : true,\n    \"user_created\" : false\n  }\n]");

    const std::vector<LinkActivityView> activities { { "a1", "09:00:00", "09:01:00", "Code", "Edit", { "x" }, "" } };
    EXPECT_EQ(modelInputJSON(std::span<const LinkActivityView>(activities)),
        "[\n  {\n    \"activity_id\" : \"a1\",\n    \"start\" : \"09:00:00\",\n    \"end\" : \"09:01:00\",\n"
        "    \"app\" : \"Code\",\n    \"text\" : \"Edit\",\n    \"clues\" : [\n      \"x\"\n    ],\n"
        "    \"fixed_context_id\" : \"\"\n  }\n]");
    EXPECT_EQ(modelInputJSON(std::span<const LinkActivityView>()), "[]");
}

TEST(ModelInputJSON, ConsolidateViewsLeaveOutAbsentOptionals)
{
    ConsolidateContextView compare { .id = "c2", .productivity = "productive", .name = "B", .compareOnly = true };
    ConsolidateContextView judged = compare;
    judged.id = "c1";
    judged.compareOnly = false;
    judged.judgments = std::vector<std::string> {};
    judged.latest = "Step";
    const std::vector<ConsolidateContextView> views { judged, compare };
    EXPECT_EQ(modelInputJSON(std::span<const ConsolidateContextView>(views)),
        "[\n  {\n    \"id\" : \"c1\",\n    \"productivity\" : \"productive\",\n    \"productivity_fixed\" : false,\n"
        "    \"name\" : \"B\",\n    \"name_fixed\" : false,\n    \"about\" : \"\",\n    \"compare_only\" : false,\n"
        "    \"activities\" : [],\n    \"judgments\" : [],\n    \"project\" : \"\",\n    \"project_fixed\" : false,\n"
        "    \"can_close\" : false,\n    \"latest\" : \"Step\"\n  },\n"
        "  {\n    \"id\" : \"c2\",\n    \"productivity\" : \"productive\",\n    \"productivity_fixed\" : false,\n"
        "    \"name\" : \"B\",\n    \"name_fixed\" : false,\n    \"about\" : \"\",\n    \"compare_only\" : true,\n"
        "    \"activities\" : [],\n    \"project\" : \"\",\n    \"project_fixed\" : false,\n"
        "    \"can_close\" : false\n  }\n]");
}

TEST(ModelInputJSON, SplitInputWritesAMissingSessionAsNull)
{
    const std::vector<SplitInput> inputs {
        { "c1", "Docs", std::nullopt, false, { { "a1", "09:00:00", "Edit" } } },
        { "c2", "Mail", SplitInput::Session { "Inbox", { "08:00:00 Read" } }, true, {} },
    };
    EXPECT_EQ(modelInputJSON(std::span<const SplitInput>(inputs)),
        "[\n  {\n    \"context_id\" : \"c1\",\n    \"context_name\" : \"Docs\",\n    \"current_session\" : null,\n"
        "    \"must_start_new\" : false,\n    \"new_activities\" : [\n      {\n        \"activity_id\" : \"a1\",\n"
        "        \"start\" : \"09:00:00\",\n        \"text\" : \"Edit\"\n      }\n    ]\n  },\n"
        "  {\n    \"context_id\" : \"c2\",\n    \"context_name\" : \"Mail\",\n    \"current_session\" : {\n"
        "      \"name\" : \"Inbox\",\n      \"recent_activities\" : [\n        \"08:00:00 Read\"\n      ]\n    },\n"
        "    \"must_start_new\" : true,\n    \"new_activities\" : []\n  }\n]");
}

TEST(ModelInputJSON, LinkTimeTextAndUniqued)
{
    const AppCalendar calendar("en_US", "Europe/Berlin");
    const auto morning = calendar.date({ 2026, 3, 7, 9, 5, 40 });
    const auto evening = calendar.date({ 2026, 12, 31, 23, 59, 0 });
    EXPECT_EQ(linkTimeText(*morning, calendar), "03-07 09:05");
    EXPECT_EQ(linkTimeText(*evening, calendar), "12-31 23:59");

    const std::vector<std::string> clues { "b", "a", "b", "c", "a" };
    EXPECT_EQ(uniqued(clues), (std::vector<std::string> { "b", "a", "c" }));
}

} // namespace
} // namespace quorvel
