#include "ContextCore/Quick/QuickFlow.hpp"
#include "Foundation/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/Quick/UtcCalendar.hpp"
#include "tests/support/RepeatedText.hpp"

namespace quorvel {

void PrintTo(const QuickFlow::Move& move, std::ostream* out)
{
    *out << move.line();
}
void PrintTo(const QuickFlow::Activity& activity, std::ostream* out)
{
    *out << activity.line();
}

namespace {

using testing::ElementsAre;

const Date until(1772704800); // 2026-03-05 10:00:00 UTC
using test::utc;

Date at(double offset)
{
    return until.adding(offset);
}

QuickFlow::Frame frame(double offset, std::optional<std::string> app, std::optional<std::string> host = std::nullopt,
    std::optional<std::string> title = std::nullopt)
{
    return { at(offset), std::move(app), std::move(host), std::move(title) };
}

using test::repeated;

TEST(QuickFlow, PromptText)
{
    const QuickFlow flow {
        "Quarterly \"report\"",
        {
            { "09:30:00", "09:33:49", "Safari", "example.com", "Docs / \"v2\"", "Quarterly \"report\"" },
            { "09:35:39", "09:35:49", "Xcode", std::nullopt, std::nullopt, std::nullopt },
            { "09:43:20", "09:43:30", "unknown", std::nullopt, "Inbox", "other" },
        },
        { { "09:10:00", "09:20:00", "Xcode", "Fixed the build" } },
    };
    EXPECT_EQ(flow.promptText(),
        "Previous context: \"Quarterly \"report\"\"\n"
        "\n"
        "Recent flow (oldest first, up to just before the screen to judge):\n"
        "- 09:30:00~09:33:49 Safari example.com \"Docs / \"v2\"\" \u2192 judged then: \"Quarterly \"report\"\"\n"
        "- 09:35:39~09:35:49 Xcode\n"
        "- 09:43:20~09:43:30 unknown \"Inbox\" \u2192 judged then: \"other\"\n"
        "\n"
        "Recent activities (already recorded ones, oldest first):\n"
        "- 09:10:00~09:20:00 Xcode: Fixed the build");

    EXPECT_EQ(QuickFlow {}.promptText(),
        "Previous context: none\n"
        "\n"
        "Recent flow (oldest first, up to just before the screen to judge):\n"
        "none\n"
        "\n"
        "Recent activities (already recorded ones, oldest first):\n"
        "none");
}

TEST(QuickFlow, MovesAreRunsOfFramesWithTheirJudgments)
{
    const std::string longTitle = repeated("e\u0301", 70);
    // Out of order on purpose: the flow sorts the frames itself.
    const std::vector<QuickFlow::Frame> frames {
        frame(-1000, "Xcode", std::nullopt, "Xcode"),
        frame(-1800, "Safari", "example.com", "Docs"), // the window's first moment counts
        frame(-1581, "Safari", "example.com", "Docs"), // 119 s after the frame before: same run
        frame(-1700, "Safari", "example.com", "Docs"),
        frame(-1461, "Safari", "example.com", "Docs"), // 120 s after: a new run
        frame(-995, std::nullopt, std::nullopt, longTitle), frame(-0.5, "Mail"), // too close to the judged screen
        frame(-1801, "Notes"), // before the window
    };
    const std::vector<QuickFlow::Judgment> judgments {
        { at(-1811), "Report" }, // 11 s before the first run starts
        { at(-1473), "Late" }, // 12 s before the second run: belongs to no run
        { at(-1000), std::nullopt }, // in the last two runs
    };
    const QuickFlow flow = QuickFlow::build(until, frames, judgments, {}, utc, 10);

    EXPECT_THAT(flow.moves,
        ElementsAre(QuickFlow::Move { "09:30:00", "09:33:49", "Safari", "example.com", "Docs", "Report" },
            QuickFlow::Move { "09:35:39", "09:35:49", "Safari", "example.com", "Docs", std::nullopt },
            QuickFlow::Move { "09:43:20", "09:43:30", "Xcode", std::nullopt, std::nullopt, "other" },
            QuickFlow::Move { "09:43:25", "09:43:35", "unknown", std::nullopt, repeated("e\u0301", 50), "other" }));
    EXPECT_EQ(flow.previousContext, "other");
}

TEST(QuickFlow, KeepsTheLastEightRuns)
{
    std::vector<QuickFlow::Frame> frames;
    for (int index = 1; index <= 10; ++index)
        frames.push_back(frame(-1000 + 60 * index, index % 2 ? "A" : "B"));
    const std::vector<QuickFlow::Judgment> judgments {
        { at(-880), "Dropped" }, // the second run, which is not kept
        { at(-825), "Kept" }, // the third
        { at(-827), "Earlier" }, // the latest judgment of a run wins
        { at(-825), "Tie" }, // the first of two equal times wins
    };
    QuickFlow flow = QuickFlow::build(until, frames, judgments, {}, utc, 5);
    ASSERT_EQ(flow.moves.size(), QuickFlow::maxMoves);
    EXPECT_EQ(flow.moves.front().start, "09:46:20");
    EXPECT_EQ(flow.moves.front().context, "Kept");
    EXPECT_EQ(flow.previousContext, "Kept");

    flow = QuickFlow::build(until, frames, std::vector<QuickFlow::Judgment> { { at(-880), "Dropped" } }, {}, utc, 5);
    EXPECT_EQ(flow.previousContext, std::nullopt);
}

TEST(QuickFlow, TheLatestFiveActivities)
{
    std::vector<QuickFlow::RecordedActivity> recorded;
    for (int index = 7; index >= 1; --index)
        recorded.push_back(
            { at(-1700 + 100 * index), at(-1650 + 100 * index), "App", "step " + std::to_string(index) });
    recorded.push_back({ at(-1900), at(-1801), "App", "ended too early" });
    recorded.push_back({ at(-10), until, "App", "ends now" });
    const QuickFlow flow = QuickFlow::build(until, {}, {}, recorded, utc, 10);
    EXPECT_THAT(flow.activities,
        ElementsAre(QuickFlow::Activity { "09:38:20", "09:39:10", "App", "step 4" },
            QuickFlow::Activity { "09:40:00", "09:40:50", "App", "step 5" },
            QuickFlow::Activity { "09:41:40", "09:42:30", "App", "step 6" },
            QuickFlow::Activity { "09:43:20", "09:44:10", "App", "step 7" },
            QuickFlow::Activity { "09:59:50", "10:00:00", "App", "ends now" }));
    EXPECT_TRUE(flow.moves.empty());
    EXPECT_EQ(flow.previousContext, std::nullopt);
}

TEST(QuickFlow, ShortTitles)
{
    EXPECT_EQ(QuickFlow::shortTitle("", "Xcode"), std::nullopt);
    EXPECT_EQ(QuickFlow::shortTitle("Xcode", "Xcode"), std::nullopt);
    EXPECT_EQ(QuickFlow::shortTitle("Xcode", std::nullopt), "Xcode");
    EXPECT_EQ(QuickFlow::shortTitle(repeated("가", 50), "Xcode"), repeated("가", 50));
    EXPECT_EQ(QuickFlow::shortTitle(repeated("가", 51), "Xcode"), repeated("가", 50));
}

TEST(QuickFlow, ClockTimeFollowsTheCalendarsZone)
{
    EXPECT_EQ(QuickFlow::clockTime(at(0.9), utc), "10:00:00");
    EXPECT_EQ(QuickFlow::clockTime(until, AppCalendar("ko_KR", "Asia/Seoul")), "19:00:00");
}

TEST(QuickFlow, JsonLeavesAbsentMembersOut)
{
    const QuickFlow::Move bare { "09:00:00", "09:00:10", "Xcode", std::nullopt, std::nullopt, std::nullopt };
    EXPECT_EQ(canonicalJson(bare.json()), R"({"app":"Xcode","end":"09:00:10","start":"09:00:00"})");
    EXPECT_EQ(canonicalJson(QuickFlow {}.json()), R"({"activities":[],"moves":[]})");

    const QuickFlow flow { "Report", { bare, { "09:01:00", "09:02:00", "Safari", "example.com", "a/b", "other" } },
        { { "08:00:00", "08:30:00", "Mail", "Answered" } } };
    EXPECT_EQ(QuickFlow::fromJson(parseJson(canonicalJson(flow.json()))), flow);
    EXPECT_EQ(QuickFlow::fromJson(parseJson(R"({"moves":[],"activities":[],"previousContext":null})")), QuickFlow {});
    EXPECT_THROW(QuickFlow::fromJson(parseJson(R"({"moves":[]})")), JsonError);
    EXPECT_THROW(
        QuickFlow::fromJson(parseJson(R"({"moves":[{"start":"09:00:00","app":"A"}],"activities":[]})")), JsonError);
}

} // namespace
} // namespace quorvel
