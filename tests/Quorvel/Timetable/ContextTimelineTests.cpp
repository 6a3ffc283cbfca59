#include "Quorvel/Timetable/ContextTimeline.hpp"

#include <gtest/gtest.h>

#include "tests/Quorvel/Timetable/TimetableFixture.hpp"

namespace quorvel {
namespace {

using test::LayoutBuilder;

TEST(ContextTimeline, RowContainsBandsOutlinesAndDrawnIcons)
{
    LayoutBuilder builder;
    builder.context(1).period(100, 200).chip(7, 100, 150, true).chip(8, 160, 200, false).provisional(300, 310);
    builder.context(2).period(500, 500).chip(9, 500, 500, false);
    const auto& layout = builder.layout;
    const auto& row = layout.rows[0];

    const struct {
        double x;
        double y;
        bool hit;
    } cases[] = {
        { 150, 10, true }, // on a bar
        { 98, 10, true }, // the band's margin before the period
        { 201.9, 10, true }, // and after it
        { 202, 10, false },
        { 150, 2.9, false }, // above the band
        { 150, 69, false }, // below it
        { 305, 68.9, true }, // a provisional outline, 9 points wide
        { 309, 10, false },
        { 92, 36, true }, // 8 points from an icon's centre
        { 91.9, 36, false },
        { 92, 44, true },
        { 92, 44.1, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextTimeline::rowContains(row, layout, { c.x, c.y }), c.hit) << c.x << ", " << c.y;
    // A zero-length period still has its band.
    EXPECT_TRUE(ContextTimeline::rowContains(layout.rows[1], layout, { 501, 30 }));
    // A session without an app or site draws no icon to hit.
    EXPECT_FALSE(ContextTimeline::rowContains(layout.rows[1], layout, { 494, 36 }));
}

TEST(ContextTimeline, ColoursProductivityAndRunWidths)
{
    LayoutBuilder builder;
    builder.context(1).context(2, ContextProductivity::unproductive);
    const auto& layout = builder.layout;
    EXPECT_EQ(ContextTimeline::colorIndex(1, layout), 0);
    EXPECT_EQ(ContextTimeline::colorIndex(2, layout), 5);
    EXPECT_EQ(ContextTimeline::colorIndex(99, layout), 0);
    EXPECT_TRUE(ContextTimeline::isUnproductive(2, layout));
    EXPECT_FALSE(ContextTimeline::isUnproductive(99, layout));

    EXPECT_EQ(ContextTimeline::runWidth(10, 20), 9);
    EXPECT_EQ(ContextTimeline::runWidth(10, 10), 2.5);
    EXPECT_EQ(ContextTimeline::runWidth(10, 5), 2.5);
    EXPECT_EQ(ContextTimeline::rowDim(1, std::nullopt), 1);
    EXPECT_EQ(ContextTimeline::rowDim(1, 1), 0.28);
    EXPECT_EQ(ContextTimeline::rowDim(2, 1), 1);
}

} // namespace
} // namespace quorvel
