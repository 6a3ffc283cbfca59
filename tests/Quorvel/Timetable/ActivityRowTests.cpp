#include "Quorvel/Timetable/ActivityRow.hpp"

#include <gtest/gtest.h>

#include "tests/Quorvel/Timetable/TimetableFixture.hpp"

namespace quorvel {
namespace {

using test::LayoutBuilder;
using Lane = ActivityRow::Lane;
using Color = ActivityRow::BarColor;
using Style = ActivityRow::BarStyle;

// Contexts 1 to 7: 1 to 6 productive (palette slots 0 to 5), 7 productive again in slot 0,
// 8 unproductive (slot 5).
DayContextLayout sevenAndOne()
{
    LayoutBuilder builder;
    for (std::int64_t id = 1; id <= 7; ++id)
        builder.context(id);
    builder.context(8, ContextProductivity::unproductive);
    return builder.layout;
}

struct Piece {
    double x0;
    double x1;
    std::optional<std::int64_t> contextID;
};

DayContextLayout withMarks(DayContextLayout layout, std::initializer_list<Piece> pieces)
{
    std::int64_t id = 100;
    for (const auto& piece : pieces)
        layout.activity.push_back({ id++, piece.x0, piece.x1, piece.contextID });
    return layout;
}

std::vector<std::pair<double, double>> spans(const std::vector<ActivityRow::Bar>& bars)
{
    std::vector<std::pair<double, double>> result;
    for (const auto& bar : bars)
        result.emplace_back(bar.frame.x, bar.frame.x + bar.frame.width);
    return result;
}

TEST(ActivityRow, JoinsMarksOfOneStyleIntoBars)
{
    using Spans = std::vector<std::pair<double, double>>;
    const struct {
        const char* name;
        std::initializer_list<Piece> pieces;
        Spans upper;
        Spans lower;
    } cases[] = {
        { "1 point apart", { { 10, 20, 1 }, { 21, 30, 1 } }, { { 10, 29 } }, { { 10, 29 } } },
        { "1.5 points apart", { { 10, 20, 1 }, { 21.5, 30, 1 } }, { { 10, 19 }, { 21.5, 29 } },
            { { 10, 19 }, { 21.5, 29 } } },
        { "productive, then unproductive, touching", { { 10, 20, 1 }, { 20, 30, 8 } }, { { 10, 19 }, { 20, 29 } },
            { { 10, 19 }, { 20, 29 } } },
        { "two contexts in one palette slot", { { 10, 20, 1 }, { 20, 30, 7 } }, { { 10, 29 } }, { { 10, 29 } } },
        { "two productive colours", { { 10, 20, 1 }, { 20, 30, 2 } }, { { 10, 19 }, { 20, 29 } }, { { 10, 29 } } },
        { "short activity", { { 10, 13.4, 1 } }, { { 10, 12.5 } }, { { 10, 12.5 } } },
        // Activity without a context breaks the lower lane's run although it draws nothing there.
        { "a gap of activity without a context", { { 10, 20, 1 }, { 20, 30, std::nullopt }, { 30, 40, 1 } },
            { { 10, 19 }, { 20, 29 }, { 30, 39 } }, { { 10, 19 }, { 30, 39 } } },
    };
    const DayContextLayout contexts = sevenAndOne();
    for (const auto& c : cases) {
        const DayContextLayout layout = withMarks(contexts, c.pieces);
        const ActivityRow row(layout, std::nullopt, {}, false);
        EXPECT_EQ(spans(row.bars(Lane::all)), c.upper) << c.name;
        EXPECT_EQ(spans(row.bars(Lane::productivity)), c.lower) << c.name;
    }
}

TEST(ActivityRow, LanesColourByContextAndProductivity)
{
    const DayContextLayout layout = withMarks(sevenAndOne(), { { 10, 20, 1 }, { 20, 30, 8 }, { 40, 50, std::nullopt } });
    const ActivityRow row(layout, std::nullopt, {}, false);
    const auto upper = row.bars(Lane::all);
    const auto lower = row.bars(Lane::productivity);
    ASSERT_EQ(upper.size(), 3u);
    EXPECT_EQ(upper[0].style, (Style { Color::context(0), 1, false }));
    EXPECT_EQ(upper[1].style, (Style { Color::context(5), 1, true }));
    EXPECT_EQ(upper[2].style, (Style { Color::gray(), 0.45, false }));
    EXPECT_EQ(upper[0].frame, (Rect { 10, 5, 9, 8 }));
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0].style, (Style { Color::productive(), 1, false }));
    EXPECT_EQ(lower[1].style, (Style { Color::unproductive(), 1, false }));
    EXPECT_EQ(lower[1].frame, (Rect { 20, 13, 9, 8 }));

    // The selected activity without a context is a full-strength bar of its own.
    const DayContextLayout grays = withMarks(sevenAndOne(), { { 10, 20, std::nullopt }, { 20, 30, std::nullopt } });
    const ActivityRow selected(grays, ContextSelection::activity(101), {}, false);
    const auto bars = selected.bars(Lane::all);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].style.opacity, 0.45);
    EXPECT_EQ(bars[1].style, (Style { Color::gray(), 1, false }));
    EXPECT_TRUE(selected.bars(Lane::productivity).empty());
}

TEST(ActivityRow, FoldedClosedContextsAreGrayAboveOnly)
{
    DayContextLayout layout = withMarks(sevenAndOne(), { { 10, 20, 2 }, { 30, 40, 8 } });
    layout.provisionalActivity.push_back({ "p0", 50, 60, 2 });
    const std::set<std::int64_t> closed { 2, 8 };
    const Style gray { Color::gray(), 0.45, false };
    const struct {
        const char* name;
        std::optional<ContextSelection> selection;
        bool expanded;
        Style first;
        Color outline;
    } cases[] = {
        { "folded", std::nullopt, false, gray, Color::gray() },
        { "folded, its activity selected", ContextSelection::activity(100), false, { Color::gray(), 1, false },
            Color::gray() },
        { "selected", ContextSelection::context(2), false, { Color::context(1), 1, false }, Color::context(1) },
        { "unfolded", std::nullopt, true, { Color::context(1), 1, false }, Color::context(1) },
    };
    for (const auto& c : cases) {
        const ActivityRow row(layout, c.selection, closed, c.expanded);
        const auto upper = row.bars(Lane::all);
        ASSERT_EQ(upper.size(), 2u) << c.name;
        EXPECT_EQ(upper[0].style, c.first) << c.name;
        EXPECT_EQ(upper[1].style.isHatched, c.expanded) << c.name; // context 8 is never selected here
        EXPECT_EQ(row.outlines(Lane::all).at(0).color, c.outline) << c.name;
        // Below, the closed contexts keep their productivity colours.
        const auto lower = row.bars(Lane::productivity);
        ASSERT_EQ(lower.size(), 2u) << c.name;
        EXPECT_EQ(lower[0].style.color, Color::productive()) << c.name;
        EXPECT_EQ(lower[1].style.color, Color::unproductive()) << c.name;
        EXPECT_EQ(row.outlines(Lane::productivity).at(0).color, Color::productive()) << c.name;
    }
}

TEST(ActivityRow, OutlinesEachProvisionalMark)
{
    DayContextLayout layout = sevenAndOne();
    layout.provisionalActivity = { { "p0", 10, 20, 8 }, { "p1", 20, 21, 8 } };
    const ActivityRow row(layout, std::nullopt, {}, false);
    EXPECT_EQ(row.outlines(Lane::all),
        (std::vector<ActivityRow::Outline> { { "p0", { 10, 5, 9, 8 }, Color::context(5) },
            { "p1", { 20, 5, 2.5, 8 }, Color::context(5) } }));
    EXPECT_EQ(row.outlines(Lane::productivity).at(1), (ActivityRow::Outline { "p1", { 20, 13, 2.5, 8 }, Color::unproductive() }));
}

TEST(ActivityRow, ClicksPickTheNearestMark)
{
    // Activity 100 of context 1 at 100..110 (drawn to 109), 101 without a context at 200..210,
    // 102 of closed context 8 at 300..310; provisional time of context 2 at 113..120 and of
    // closed context 8 at 400..410.
    DayContextLayout layout
        = withMarks(sevenAndOne(), { { 100, 110, 1 }, { 200, 210, std::nullopt }, { 300, 310, 8 } });
    layout.provisionalActivity = { { "p0", 113, 120, 2 }, { "p1", 400, 410, 8 } };
    const std::set<std::int64_t> closed { 8 };
    using Click = ActivityRow::Click;
    const Click none;
    const struct {
        double x;
        double y;
        Click expected;
    } cases[] = {
        { 98, 9, { ContextSelection::context(1) } }, // 2 points left of the bar
        { 97.5, 9, none }, // 2.5 points left
        { 111, 9, { ContextSelection::context(1) } }, // 2 right of the drawn end, 2 left of the provisional mark
        { 111.1, 9, { ContextSelection::context(2) } }, // the provisional mark is nearer
        { 205, 9, { ContextSelection::activity(101) } },
        { 205, 12.9, { ContextSelection::activity(101) } },
        { 205, 13, none }, // from the lower lane down, activity without a context does not count
        { 205, 25, none },
        { 305, 9, { ContextSelection::context(8), true } }, // a folded context's gray activity
        { 305, 20, { ContextSelection::context(8), true } },
        { 405, 9, { ContextSelection::context(8), true } }, // its provisional outline
        { 1000, 9, none },
    };
    for (const auto& c : cases) {
        const ActivityRow row(layout, ContextSelection::context(3), closed, false);
        EXPECT_EQ(row.click({ c.x, c.y }), c.expected) << c.x << ", " << c.y;
    }

    const DayContextLayout empty;
    EXPECT_EQ(ActivityRow(empty, ContextSelection::context(1), {}, false).click({ 100, 9 }), none);
}

class ActivityRowTimetableTest : public test::TimetableFixture, public testing::Test {
protected:
    ActivityRowTimetableTest()
        : TimetableFixture(test::WallClock("America/New_York")(2026, 3, 11, 13, 30))
    {
    }
};

TEST_F(ActivityRowTimetableTest, TakesTheClickAndUnfoldsTheClosedGroup)
{
    auto table = timetable();
    DayContextLayout layout = withMarks(sevenAndOne(), { { 100, 110, 1 }, { 300, 310, 8 } });
    table->setLayout(layout);
    table->setOpenContexts({ layout.snapshot.contexts.at(1) });
    ASSERT_TRUE(table->placement().closedContextIDs.contains(8));
    EXPECT_EQ(table->activityRow().bars(Lane::all).at(1).style.color, Color::gray());

    table->clickActivityRow({ 105, 9 });
    EXPECT_EQ(table->selection(), ContextSelection::context(1));
    EXPECT_FALSE(table->isClosedGroupExpanded());
    table->clickActivityRow({ 305, 9 });
    EXPECT_EQ(table->selection(), ContextSelection::context(8));
    EXPECT_TRUE(table->isClosedGroupExpanded());
    table->clickActivityRow({ 2000, 9 });
    EXPECT_EQ(table->selection(), std::nullopt);
    EXPECT_TRUE(table->isClosedGroupExpanded());

    // The strip lies under the hour labels, from the day's 0:00 line.
    table->setNameColumnWidth(240);
    table->viewportResized(1200, 760);
    const double originX = std::max(table->viewport().origin().x, 0.0);
    EXPECT_EQ(table->activityRowPoint({ originX + 240 + 24 + 105, 24 + 9 }), (Point { 105, 9 }));
    EXPECT_EQ(table->activityRowPoint({ originX + 240 + 24 + 105, 24 + 26 }), std::nullopt);
    EXPECT_EQ(table->activityRowPoint({ originX + 239, 24 + 9 }), std::nullopt);
}

} // namespace
} // namespace quorvel
