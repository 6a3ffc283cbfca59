#include "ContextCore/Analysis/AIMemoryInput.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace AIMemoryInput;
using Names = std::vector<std::string>;
using Clues = std::vector<std::optional<std::vector<std::string>>>;

TEST(AIMemoryDays, PendingDays)
{
    const AppCalendar calendar("ko_KR", "Asia/Seoul");
    const Date today = *calendar.date({ 2025, 3, 10, 0, 0, 0 });
    const auto day = [&](int offset) { return calendar.adding(AppCalendar::Component::day, offset, today); };
    const auto at = [&](int hour, int minute) { return today.adding(hour * 3600.0 + minute * 60.0); };

    EXPECT_EQ(AIMemoryDays::pending(std::nullopt, at(9, 0), calendar),
        (std::vector { day(-7), day(-6), day(-5), day(-4), day(-3), day(-2), day(-1) }));
    EXPECT_EQ(AIMemoryDays::pending(std::nullopt, at(0, 30), calendar).back(), day(-2));
    EXPECT_EQ(AIMemoryDays::pending(day(-2), at(0, 30), calendar), std::vector<Date> {}) << "yesterday not yet due";
    EXPECT_EQ(AIMemoryDays::pending(day(-2).adding(5000), at(1, 0), calendar), std::vector { day(-1) })
        << "yesterday is due an hour into today";
    EXPECT_TRUE(AIMemoryDays::pending(day(-1), at(23, 0), calendar).empty());
    EXPECT_EQ(AIMemoryDays::pending(day(-30), at(12, 0), calendar).front(), day(-7));
}

TEST(AIMemoryInput, FeaturesRankAppsAndSites)
{
    auto features = Features::scored(Names { "Mail", "Safari", "Mail", "" }, Names { "a.com", "", "b.com", "b.com" },
        Names { "Notes", "Notes", "Notes", "" });
    EXPECT_EQ(features.apps, (Names { "Mail", "Notes", "Safari" }));
    EXPECT_EQ(features.sites, (Names { "b.com", "a.com" }));
    EXPECT_EQ(Features::scored(Names { "Mail", "Safari" }, {}, {}).apps, (Names { "Mail", "Safari" }));
    EXPECT_EQ(
        Features::scored(Names { "mail", "Mail", "MAIL", "Zoom" }, {}, {}).apps, (Names { "mail", "Mail", "MAIL" }));
    EXPECT_EQ(rankedNames(Names { "a", "b" }, { { "b", 1 } }), (Names { "b", "a" }));
}

TEST(AIMemoryInput, ContextCluesComeFromTheFirstTwoActivities)
{
    const Clues clues { std::vector<std::string> { "a", "b", "c" }, std::vector<std::string> { "c", "d", "e", "f" },
        std::vector<std::string> { "g" } };
    const Context context(Date(0), "n", "", true, ContextProductivity::productive, std::nullopt, false, {}, clues);
    EXPECT_EQ(context.clues, (Names { "a", "b", "c", "d", "e" }));
    const Clues skipped { std::nullopt, std::vector<std::string> { "x", "X", "x " } };
    EXPECT_EQ(Context(Date(0), "n", "", true, ContextProductivity::productive, std::nullopt, false, {}, skipped).clues,
        (Names { "x", "X", "x " }));
}

TEST(AIMemoryInput, Lines)
{
    const AppCalendar calendar("en_US", "UTC");
    const Context bare(Date(9 * 3600 + 5 * 60), "Video break", "", false, ContextProductivity::productive, std::nullopt,
        false, {}, {});
    EXPECT_EQ(bare.line(calendar),
        "- 09:05 | Video break (created by user) | productive | project: none | apps: - | sites: -");

    const Context full(Date(9 * 3600 + 5 * 60), "Q2 sales report", "regional figures for the board", true,
        ContextProductivity::unproductive, "Reports", true, Features { { "Numbers", "Mail" }, { "a.com" } },
        Clues { std::vector<std::string> { "Q2-report.numbers", "PROJ-1" } });
    EXPECT_EQ(full.line(calendar),
        "- 09:05 | Q2 sales report — regional figures for the board | unproductive | project: Reports (set by user) | "
        "apps: Numbers, Mail | sites: a.com | clues: Q2-report.numbers, PROJ-1");

    const Correction correction { Correction::Kind::productivity, Date(0), "Video break", "music videos",
        Features { { "Safari" }, {} }, "productive", "unproductive" };
    EXPECT_EQ(correction.line(),
        "- productivity: Video break — music videos (apps: Safari, sites: -): productive → unproductive");
}

TEST(AIMemoryInput, StatisticsLines)
{
    const auto stat
        = [](Names apps, Names sites, ContextProductivity productivity, std::optional<std::string> project) {
              return StatContext { Features { std::move(apps), std::move(sites) }, productivity, std::move(project) };
          };
    const auto productive = ContextProductivity::productive;
    const auto unproductive = ContextProductivity::unproductive;
    const std::vector history {
        stat({ "Figma" }, { "figma.com" }, productive, "Design"),
        stat({ "Figma (Beta)" }, { "figma.com", "only.com" }, productive, "Design"),
        stat({ "figma" }, {}, unproductive, std::nullopt),
        stat({ "Mail" }, { "mail.com" }, productive, std::nullopt),
        stat({ "Mail" }, { "mail.com" }, unproductive, "Website"),
    };
    const std::vector day { Features { { "Figma" }, { "figma.com", "only.com" } }, Features { { "Mail" }, {} } };
    EXPECT_EQ(statLines(day, history),
        (Names {
            "- figma.com: 2 contexts so far (productive 2, unproductive 0). projects: Design 2.",
            "- figma: 3 contexts so far (productive 2, unproductive 1). projects: Design 2, none 1.",
            "- mail: 2 contexts so far (productive 1, unproductive 1). projects: none 1, Website 1.",
        }));

    const std::vector emptyProjects { stat({}, { "x.com" }, productive, ""), stat({}, { "x.com" }, productive, "") };
    const std::vector xDay { Features { {}, { "x.com" } } };
    EXPECT_EQ(statLines(xDay, emptyProjects),
        Names { "- x.com: 2 contexts so far (productive 2, unproductive 0). projects: ." });
}

TEST(AIMemoryInput, StatisticsAreLimited)
{
    std::vector<StatContext> history;
    Features today;
    for (int index = 0; index < 50; ++index)
        today.sites.push_back("site" + std::to_string(index) + ".com");
    for (int index = 0; index < 40; ++index)
        today.apps.push_back("App" + std::to_string(index));
    history.push_back({ today, ContextProductivity::productive, std::nullopt });
    history.push_back({ today, ContextProductivity::productive, std::nullopt });
    const auto lines = statLines(std::vector { today }, history);
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_TRUE(lines[49].starts_with("- site9.com:")) << lines[49];
    EXPECT_TRUE(lines[50].starts_with("- app0:")) << lines[50];
}

TEST(AIMemoryInput, ObservationWithOnlyStatisticsIsEmpty)
{
    Observation observation;
    observation.stats = { "- a.com: 2 contexts so far" };
    EXPECT_TRUE(observation.isEmpty());
    observation.flags.push_back({});
    EXPECT_FALSE(observation.isEmpty());
}

} // namespace
} // namespace quorvel
