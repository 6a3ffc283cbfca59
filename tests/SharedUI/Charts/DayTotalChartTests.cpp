#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SharedUI/Charts/DayTotalChart.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using DayTotal::Kind;
using DayTotal::Slice;
using testing::ElementsAre;

TEST(DayTotalLegendTest, RowsShowDurationsAndRoundedShares)
{
    const DayTotalLegend legend { .slices = { { Kind::productive, 3 * 3600 }, { Kind::overBudget, 0 },
                                      { Kind::unproductive, 3600 }, { Kind::other, 20 * 3600 } },
        .dayLength = 86'400 };
    const auto layout = legend.layout(test::fixedWidth);
    std::vector<std::string> texts;
    for (const auto& row : layout.rows)
        texts.push_back(row.titleText + " | " + row.durationText + " | " + row.shareText);
    EXPECT_THAT(texts,
        ElementsAre("Productive | 3 h 0 min | 13%", "Productive, over budget | 0 min | 0%",
            "Unproductive | 1 h 0 min | 4%", "Other | 20 h 0 min | 83%"));
    EXPECT_EQ(DayTotalLegend::shareText(432, 86'400), "1%");
    EXPECT_EQ(DayTotalLegend::shareText(431, 86'400), "0%");
    EXPECT_EQ(DayTotalLegend::shareText(431, 0), "0%");
    EXPECT_EQ(DayTotalLegend::durationText(30, AppLanguage::Resolved::english), "Under 1 min");
    EXPECT_EQ(DayTotalLegend::durationText(0, AppLanguage::Resolved::english), "0 min");
    // Columns line up: every duration ends where the widest does.
    EXPECT_EQ(layout.rows[0].duration.maxX(), layout.rows[3].duration.maxX());
    EXPECT_EQ(layout.size.height, 4 * 14);
}

TEST(DayTotalLegendTest, PointerPicksARowOfEqualHeight)
{
    DayTotalLegend legend { .slices = { { Kind::productive, 1 }, { Kind::overBudget, 1 }, { Kind::unproductive, 1 },
                                { Kind::other, 1 }, { Kind::remaining, 1 } } };
    EXPECT_FALSE(legend.kind(50)); // not measured yet
    legend.height = 100;
    EXPECT_EQ(legend.kind(50), Kind::unproductive);
    EXPECT_EQ(legend.kind(0), Kind::productive);
    EXPECT_EQ(legend.kind(99.9), Kind::remaining);
    EXPECT_FALSE(legend.kind(100));
    EXPECT_FALSE(legend.kind(-1));
}

TEST(DayTotalChartTest, PieHoverHighlightsTheSectorAndItsRow)
{
    // Today at noon: half the day is still to come.
    DayTotalChart chart { .slices = { { Kind::productive, 6 * 3600 }, { Kind::overBudget, 0 }, { Kind::unproductive, 0 },
                              { Kind::other, 6 * 3600 }, { Kind::remaining, 12 * 3600 } },
        .dayLength = 86'400 };
    const auto layout = chart.layout(600, test::fixedWidth);
    ASSERT_TRUE(layout.sideBySide);
    ASSERT_EQ(layout.sectors.size(), 3u);
    EXPECT_EQ(layout.sectors[2].startAngle, 180);
    EXPECT_FALSE(layout.sectors[2].fill); // the remaining time is a gap
    const Rect& pie = layout.pie;
    const Point centre { pie.x + 75, pie.y + 75 };

    chart.trackHover({ centre.x - 40, centre.y }, 600, test::fixedWidth); // in the gap
    EXPECT_EQ(chart.highlighted(), Kind::remaining);
    const auto highlighted = chart.layout(600, test::fixedWidth);
    EXPECT_EQ(highlighted.sectors[0].opacity, 0.35);
    EXPECT_EQ(highlighted.legend.rows[4].opacity, 1);
    EXPECT_EQ(highlighted.legend.rows[0].opacity, 0.35);

    chart.trackHover({ pie.x + 3, pie.y + 3 }, 600, test::fixedWidth); // a corner outside the circle
    EXPECT_FALSE(chart.highlighted());

    // The preview stands in until the pointer moves over a row.
    chart.previewHover = Kind::other;
    EXPECT_EQ(chart.highlighted(), Kind::other);
    chart.legendHeight = layout.legend.size.height;
    const double rowHeight = layout.legend.size.height / 5;
    chart.trackHover({ layout.legendOrigin.x + 5, layout.legendOrigin.y + rowHeight * 0.5 }, 600, test::fixedWidth);
    EXPECT_EQ(chart.highlighted(), Kind::productive);
    chart.endHover();
    EXPECT_EQ(chart.highlighted(), Kind::other);
}

TEST(DayTotalChartTest, LegendMovesBelowThePieWhenNarrow)
{
    const DayTotalChart chart { .slices = { { Kind::productive, 3600 }, { Kind::other, 3600 } }, .dayLength = 86'400 };
    const auto wide = chart.layout(1000, test::fixedWidth);
    const double needed = 150 + 24 + wide.legend.size.width;
    EXPECT_TRUE(chart.layout(needed, test::fixedWidth).sideBySide);
    const auto narrow = chart.layout(needed - 1, test::fixedWidth);
    EXPECT_FALSE(narrow.sideBySide);
    EXPECT_EQ(narrow.legendOrigin.y, 166);
    EXPECT_EQ(narrow.size.height, 166 + narrow.legend.size.height);
    // Nothing to show: no sectors, no rows.
    const DayTotalChart empty;
    EXPECT_TRUE(empty.layout(600, test::fixedWidth).sectors.empty());
    EXPECT_TRUE(empty.layout(600, test::fixedWidth).legend.rows.empty());
}

} // namespace
} // namespace quorvel
