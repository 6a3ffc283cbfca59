#include "ContextCore/Analysis/ActivityAppMatch.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ActivityAppMatch::App;
using ActivityAppMatch::Match;

TEST(ActivityAppMatchTest, WordPositions)
{
    struct Case {
        std::string needle;
        std::string text;
        std::optional<int> position;
    };
    const std::vector<Case> cases {
        { "safari", "safari notes", 0 },
        { "safari", "safari2 notes", std::nullopt },
        { "safari", "using safari", std::nullopt },
        { "safari", "slack, safari · reply", 7 },
        { "safari", "slack ·safari", 7 },
        { "safari", "(safari)", 1 },
        { "safari", "docs/safari", 5 },
        { "safari", "  \n safari", 4 },
        { "safari", "safaris, safari", 9 }, // the first place fails, the search goes on
        { "safari", "safari-beta", 0 }, // only ASCII letters and digits may not follow
        { "safari", "safarié", 0 },
        { "café", "cafe\u0301 notes", 0 }, // canonically equivalent spellings
        { "été", "été, 코드 작업", 0 },
        { "코드", "메모, 코드 작업", 4 },
        { "", "anything", std::nullopt },
    };
    for (const Case& wordCase : cases)
        EXPECT_EQ(ActivityAppMatch::wordPosition(wordCase.needle, wordCase.text), wordCase.position)
            << wordCase.needle << " in " << wordCase.text;
}

TEST(ActivityAppMatchTest, Matches)
{
    struct Case {
        std::string name;
        std::string text;
        std::optional<Match> match;
    };
    const std::vector<Case> cases {
        { "Visual Studio Code (Insiders)", "visual studio code: fix the tests", Match { false, 0, 18 } },
        { "Google Chrome", "chrome tabs", Match { true, 0, 6 } },
        { "Microsoft Teams", "microsoft teams call", Match { false, 0, 15 } },
        { "Microsoft Teams", "notes, teams call", Match { true, 7, 5 } },
        { "Safari", "using safari", std::nullopt },
        { "Go", "go, go", Match { false, 0, 2 } },
        { "Go Land", "land", Match { true, 0, 4 } },
        { "Go Xy", "xy", std::nullopt }, // words of two characters make no partial match
        { "(Beta) ", "beta", std::nullopt },
        { "Visual Studio Code", "studio code, visual", Match { true, 0, 11 } },
        { "  Notion\t", "notion", Match { false, 0, 6 } },
    };
    for (const Case& matchCase : cases) {
        const auto found = ActivityAppMatch::match(matchCase.name, matchCase.text);
        EXPECT_EQ(found, matchCase.match) << matchCase.name << " in " << matchCase.text;
    }
}

TEST(ActivityAppMatchTest, BestApp)
{
    const std::vector<App> apps {
        { 1, "Slack", 3, 0 },
        { 2, "Safari", 5, 1 },
        { 3, "Google Chrome", 1, 2 },
    };
    EXPECT_EQ(ActivityAppMatch::bestApp("Slack, Safari: reading", apps), 1);
    EXPECT_EQ(ActivityAppMatch::bestApp("SAFARI, slack", apps), 2);
    EXPECT_EQ(ActivityAppMatch::bestApp("Chrome tabs", apps), 3);
    EXPECT_EQ(ActivityAppMatch::bestApp("Terminal", apps), std::nullopt);
    EXPECT_EQ(ActivityAppMatch::bestApp("Safari", {}), std::nullopt);

    // Same place, length and kind: more frames win, then the earlier first frame, then list order.
    const std::vector<App> twins { { 1, "Code", 2, 5 }, { 2, "Code", 4, 9 }, { 3, "Code", 4, 1 }, { 4, "Code", 4, 1 } };
    EXPECT_EQ(ActivityAppMatch::bestApp("code review", twins), 3);

    EXPECT_EQ(ActivityAppMatch::appID("Terminal", apps), 2);
    EXPECT_EQ(ActivityAppMatch::appID("Slack", apps), 1);
    const std::vector<App> tied { { 7, "Notes", 2, 4 }, { 8, "Mail", 2, 1 } };
    EXPECT_EQ(ActivityAppMatch::appID("Terminal", tied), 8);
    EXPECT_EQ(ActivityAppMatch::appID("Terminal", {}), std::nullopt);
}

} // namespace
} // namespace quorvel
