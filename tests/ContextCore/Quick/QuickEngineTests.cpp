#include "ContextCore/Quick/QuickEngine.hpp"
#include "Foundation/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;

QuickJudgmentInput::Candidate report()
{
    return { "c1", "productive", "Quarterly report", "Writing the Q3/Q4 report", "Edited the summary", true, "p1",
        false, true };
}

QuickJudgmentInput::Candidate videos()
{
    return { "c2", "unproductive", "Videos", "", "", false, "", true, false };
}

// A flow-engine input without candidates, previous screens or memory.
QuickJudgmentInput plainInput()
{
    QuickJudgmentInput input;
    input.time = "10:00:00";
    input.app = "Safari (com.apple.Safari)";
    input.host = "example.com";
    input.title = "Docs / \"v2\"\nsecond line";
    input.corrected = "none";
    input.productivityCorrections = "none";
    input.projects = "- p1: Quorvel";
    input.projectCorrections = "none";
    return input;
}

const std::string plainText = "Previous context: none\n"
                              "\n"
                              "Recent flow (oldest first, up to just before the screen to judge):\n"
                              "none\n"
                              "\n"
                              "Recent activities (already recorded ones, oldest first):\n"
                              "none\n"
                              "\n"
                              "Time: 10:00:00\n"
                              "Frontmost app: Safari (com.apple.Safari)\n"
                              "Host of the frontmost browser window: example.com\n"
                              "Frontmost window title: Docs / \"v2\"\n"
                              "second line\n"
                              "\n"
                              "Context the user picked when correcting judgments for this app and host: none\n"
                              "\n"
                              "User-corrected productivity:\n"
                              "none\n"
                              "\n"
                              "Projects:\n"
                              "- p1: Quorvel\n"
                              "\n"
                              "User-corrected projects:\n"
                              "none\n"
                              "\n"
                              "Contexts:\n";

// A subject-engine input with every part filled.
QuickJudgmentInput fullInput()
{
    QuickJudgmentInput input = plainInput();
    input.flow.previousContext = "Quarterly report";
    input.flow.moves = { { "09:58:00", "09:59:50", "Safari", "example.com", "Docs", "Quarterly report" } };
    input.contexts = { report(), videos() };
    input.stages = std::map<std::string, std::string> { { "c1", "subject" }, { "c7", "broad" } };
    input.hasPreviousScreen = true;
    input.previousScreens = std::vector<QuickJudgmentInput::PreviousScreen> {
        { "s1", "09:50:00", "Safari", "Docs", "c1", "Work", "Report", "Summary", true, "09:49:01", 59 },
        { "s2", "09:55:00", "Mail", "none", "c9", "Mail", "Inbox", "One letter", false, "08:55:00", 3600 },
        { "s3", "09:57:00", "unknown", "\"quoted\"", "", "Idle", "Nothing", "Desktop", false, "09:00:00",
            std::nullopt },
    };
    input.memory = "Memory:\n- The user writes reports on Fridays.";
    return input;
}

TEST(QuickEngine, TextOfAFlowInput)
{
    const QuickJudgmentInput input = plainInput();
    EXPECT_EQ(QuickEngine::text(input), plainText + "none");

    // Stages without candidates change nothing.
    QuickJudgmentInput staged = input;
    staged.stages = std::map<std::string, std::string> { { "c1", "broad" } };
    EXPECT_EQ(QuickEngine::text(staged), plainText + "none");

    // An empty list of previous screens still has its heading.
    QuickJudgmentInput subject = input;
    subject.previousScreens.emplace();
    EXPECT_EQ(QuickEngine::text(subject), plainText + "none\n\nPrevious screens (oldest first):\nnone");
}

TEST(QuickEngine, TextOfASubjectInput)
{
    EXPECT_EQ(QuickEngine::text(fullInput()),
        "Previous context: \"Quarterly report\"\n"
        "\n"
        "Recent flow (oldest first, up to just before the screen to judge):\n"
        "- 09:58:00~09:59:50 Safari example.com \"Docs\" \u2192 judged then: \"Quarterly report\"\n"
        "\n"
        "Recent activities (already recorded ones, oldest first):\n"
        "none\n"
        "\n"
        "Time: 10:00:00\n"
        "Frontmost app: Safari (com.apple.Safari)\n"
        "Host of the frontmost browser window: example.com\n"
        "Frontmost window title: Docs / \"v2\"\n"
        "second line\n"
        "\n"
        "Context the user picked when correcting judgments for this app and host: none\n"
        "\n"
        "User-corrected productivity:\n"
        "none\n"
        "\n"
        "Projects:\n"
        "- p1: Quorvel\n"
        "\n"
        "User-corrected projects:\n"
        "none\n"
        "\n"
        "Contexts:\n"
        "[\n"
        "  {\n"
        "    \"about\" : \"Writing the Q3/Q4 report\",\n"
        "    \"id\" : \"c1\",\n"
        "    \"is_open\" : true,\n"
        "    \"latest\" : \"Edited the summary\",\n"
        "    \"name\" : \"Quarterly report\",\n"
        "    \"productivity\" : \"productive\",\n"
        "    \"project\" : \"p1\",\n"
        "    \"project_fixed\" : false,\n"
        "    \"stage\" : \"subject\",\n"
        "    \"user_created\" : true\n"
        "  },\n"
        "  {\n"
        "    \"about\" : \"\",\n"
        "    \"id\" : \"c2\",\n"
        "    \"is_open\" : false,\n"
        "    \"latest\" : \"\",\n"
        "    \"name\" : \"Videos\",\n"
        "    \"productivity\" : \"unproductive\",\n"
        "    \"project\" : \"\",\n"
        "    \"project_fixed\" : true,\n"
        "    \"user_created\" : false\n"
        "  }\n"
        "]\n"
        "\n"
        "Previous screens (oldest first):\n"
        "s1. 09:50:00 Safari \"Docs\" \u2014 context c1\n"
        "   broad: Work\n"
        "   narrower: Report\n"
        "   narrowest: Summary\n"
        "   on this subject since 09:49:01 (0 min 59 s before this screen)\n"
        "s2. 09:55:00 Mail \"none\" \u2014 a context no longer listed\n"
        "   broad: Mail\n"
        "   narrower: (no single subject) Inbox\n"
        "   narrowest: One letter\n"
        "   on this subject since 08:55:00 (60 min 0 s before this screen)\n"
        "s3. 09:57:00 unknown \"\"quoted\"\" \u2014 no context\n"
        "   broad: Idle\n"
        "   narrower: (no single subject) Nothing\n"
        "   narrowest: Desktop\n"
        "\n"
        "Memory:\n"
        "- The user writes reports on Fridays.");
}

TEST(QuickEngine, CandidatesWithoutStages)
{
    QuickJudgmentInput input = plainInput();
    input.contexts = { videos() };
    input.stages = std::map<std::string, std::string> {};
    const std::string candidates = "[\n"
                                   "  {\n"
                                   "    \"about\" : \"\",\n"
                                   "    \"id\" : \"c2\",\n"
                                   "    \"is_open\" : false,\n"
                                   "    \"latest\" : \"\",\n"
                                   "    \"name\" : \"Videos\",\n"
                                   "    \"productivity\" : \"unproductive\",\n"
                                   "    \"project\" : \"\",\n"
                                   "    \"project_fixed\" : true,\n"
                                   "    \"user_created\" : false\n"
                                   "  }\n"
                                   "]";
    EXPECT_EQ(QuickEngine::text(input), plainText + candidates);
    input.stages.reset();
    EXPECT_EQ(QuickEngine::text(input), plainText + candidates);
}

TEST(QuickEngine, EngineAndImagesFollowDifferentFields)
{
    QuickJudgmentInput input = plainInput();
    EXPECT_EQ(QuickEngine::engineID(input), "flow-en-21");
    EXPECT_THAT(QuickEngine::images(input), ElementsAre(QuickEngine::Image::judged));

    input.hasPreviousScreen = true;
    EXPECT_EQ(QuickEngine::engineID(input), "flow-en-21");
    EXPECT_THAT(QuickEngine::images(input), ElementsAre(QuickEngine::Image::previous, QuickEngine::Image::judged));

    input.hasPreviousScreen = false;
    input.previousScreens.emplace();
    EXPECT_EQ(QuickEngine::engineID(input), "subject-en-1");
    EXPECT_THAT(QuickEngine::images(input), ElementsAre(QuickEngine::Image::judged));
}

TEST(QuickJudgmentInput, JsonRoundTrips)
{
    const QuickJudgmentInput full = fullInput();
    const Json fullJson = full.json();
    EXPECT_EQ(QuickJudgmentInput::fromJson(parseJson(canonicalJson(fullJson))), full);
    EXPECT_EQ(fullJson.at("previousScreens").at(2).contains("subjectSince"), true);
    EXPECT_EQ(fullJson.at("previousScreens").at(2).contains("subjectSeconds"), false);
    EXPECT_EQ(fullJson.at("contexts").at(0).at("is_open"), true);

    const QuickJudgmentInput plain = plainInput();
    const Json plainJson = plain.json();
    std::vector<std::string> keys;
    for (const auto& item : plainJson.items())
        keys.push_back(item.key());
    EXPECT_THAT(keys,
        ElementsAre("app", "contexts", "corrected", "flow", "hasPreviousScreen", "host", "productivityCorrections",
            "projectCorrections", "projects", "time", "title"));
    EXPECT_EQ(QuickJudgmentInput::fromJson(plainJson), plain);

    Json missing = plainJson;
    missing.erase("hasPreviousScreen");
    EXPECT_THROW(QuickJudgmentInput::fromJson(missing), JsonError);
    Json badStage = fullJson;
    badStage["stages"]["c1"] = 1;
    EXPECT_THROW(QuickJudgmentInput::fromJson(badStage), JsonError);
    Json badScreen = fullJson;
    badScreen["previousScreens"][0].erase("hasSubject");
    EXPECT_THROW(QuickJudgmentInput::fromJson(badScreen), JsonError);
}

TEST(QuickEngine, StagedCandidateAddsTheStageOnlyWhenThere)
{
    EXPECT_EQ(QuickEngine::StagedCandidate({ videos(), std::nullopt }).json(), videos().json());
    Json staged = videos().json();
    staged["stage"] = "broad";
    EXPECT_EQ(QuickEngine::StagedCandidate({ videos(), "broad" }).json(), staged);
}

} // namespace
} // namespace quorvel
