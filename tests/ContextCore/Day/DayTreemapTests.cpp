#include "ContextCore/Day/DayTreemap.hpp"
#include "ContextCore/Day/Treemap.hpp"

#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using DayTreemap::Group;
using DayTreemap::GroupKey;
using testing::ElementsAre;
using testing::IsEmpty;

void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(TreemapTest, WorkedExamples)
{
    const std::vector<double> values { 6, 6, 4, 3, 2, 2, 1 };
    const auto rects = Treemap::squarify(values, { 0, 0, 6, 4 });
    const std::vector<Rect> expected {
        { 0, 0, 3, 2 },
        { 0, 2, 3, 2 },
        { 3, 0, 12.0 / 7, 7.0 / 3 },
        { 3 + 12.0 / 7, 0, 9.0 / 7, 7.0 / 3 },
        { 3, 7.0 / 3, 1.2, 5.0 / 3 },
        { 4.2, 7.0 / 3, 1.2, 5.0 / 3 },
        { 5.4, 7.0 / 3, 0.6, 5.0 / 3 },
    };
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t index = 0; index < rects.size(); ++index) {
        SCOPED_TRACE(index);
        expectNear(rects[index], expected[index]);
    }

    EXPECT_THAT(Treemap::squarify(std::vector<double> { 2, 2 }, { 0, 0, 2, 2 }),
        ElementsAre(Rect { 0, 0, 2, 1 }, Rect { 0, 1, 2, 1 }));
    EXPECT_THAT(Treemap::squarify(std::vector<double> { 3, 0, 1 }, { 0, 0, 4, 1 }),
        ElementsAre(Rect { 0, 0, 3, 1 }, Rect {}, Rect { 3, 0, 1, 1 }));
}

TEST(TreemapTest, NothingToLayOut)
{
    EXPECT_THAT(Treemap::squarify({}, { 0, 0, 5, 5 }), IsEmpty());
    EXPECT_THAT(Treemap::squarify(std::vector<double> { 0, -1, NAN }, { 0, 0, 5, 5 }), ElementsAre(Rect {}, Rect {}, Rect {}));
    EXPECT_THAT(Treemap::squarify(std::vector<double> { 1, 2 }, { 0, 0, 0, 5 }), ElementsAre(Rect {}, Rect {}));
    EXPECT_THAT(Treemap::squarify(std::vector<double> { 1 }, { 3, 4, 5, 6 }), ElementsAre(Rect { 3, 4, 5, 6 }));
}

TEST(TreemapTest, RectanglesTileTheAreaWithoutOverlap)
{
    const std::vector<double> values { 17, 3, 3, 9, 1, 0.5, 12, 7, 7, 2 };
    const Rect area { 10, 20, 300, 170 };
    const auto rects = Treemap::squarify(values, area);
    double total = 0;
    double sum = 0;
    for (const double value : values)
        sum += value;
    for (std::size_t index = 0; index < rects.size(); ++index) {
        const Rect& rect = rects[index];
        total += rect.width * rect.height;
        EXPECT_NEAR(rect.width * rect.height, values[index] / sum * area.width * area.height, 1e-6);
        EXPECT_GE(rect.minX(), area.minX() - 1e-9);
        EXPECT_LE(rect.maxX(), area.maxX() + 1e-9);
        EXPECT_GE(rect.minY(), area.minY() - 1e-9);
        EXPECT_LE(rect.maxY(), area.maxY() + 1e-9);
        for (std::size_t other = index + 1; other < rects.size(); ++other) {
            const double overlapWidth = std::min(rect.maxX(), rects[other].maxX()) - std::max(rect.minX(), rects[other].minX());
            const double overlapHeight = std::min(rect.maxY(), rects[other].maxY()) - std::max(rect.minY(), rects[other].minY());
            EXPECT_FALSE(overlapWidth > 1e-9 && overlapHeight > 1e-9) << index << " and " << other;
        }
    }
    EXPECT_NEAR(total, area.width * area.height, 1e-6);
}

DayTreemap::Entry entry(std::optional<std::int64_t> context, double seconds, std::optional<std::int64_t> project = std::nullopt,
    bool unproductive = false)
{
    return { context, context ? "Context " + std::to_string(*context) : "", unproductive, project, seconds, std::nullopt };
}

TEST(DayTreemapTest, GroupsByProjectProductivityAndUnassignedTime)
{
    EXPECT_THAT(DayTreemap::groups(std::vector<DayTreemap::Entry> { entry(std::nullopt, 0), entry(1, -5) }), IsEmpty());

    const std::vector<DayTreemap::Entry> entries {
        entry(1, 100, 7),
        entry(2, 300, std::nullopt, true),
        entry(3, 200, 7, true),
        entry(std::nullopt, 250, 7), // no context: other, whatever its project
        entry(4, 50),
        entry(5, 50),
        entry(6, 0, 8),
    };
    const auto groups = DayTreemap::groups(entries);
    ASSERT_EQ(groups.size(), 4u);
    // Equal totals: the group whose largest entry came first stays first.
    EXPECT_EQ(groups[0].key, GroupKey::noProjectUnproductive());
    EXPECT_EQ(groups[1].key, GroupKey::project(7)); // whatever the productivity of its contexts
    EXPECT_THAT(groups[1].entries, ElementsAre(entries[2], entries[0]));
    EXPECT_EQ(groups[1].seconds(), 300);
    EXPECT_EQ(groups[2].key, GroupKey::other());
    EXPECT_EQ(groups[3].key, GroupKey::noProject());
    EXPECT_THAT(groups[3].entries, ElementsAre(entries[3 + 1], entries[5])); // equal seconds keep input order
    EXPECT_EQ(GroupKey::project(7).projectID(), 7);
    EXPECT_EQ(GroupKey::other().projectID(), std::nullopt);
}

TEST(DayTreemapTest, LayoutWithHeadersAndInsetTiles)
{
    EXPECT_TRUE(DayTreemap::layout({}, { 300, 200 }, 16).tiles.empty());

    const std::vector<Group> groups { { GroupKey::project(1), { entry(1, 60), entry(2, 30) } },
        { GroupKey::other(), { entry(std::nullopt, 10) } } };
    const auto layout = DayTreemap::layout(groups, { 100, 100 }, 16);
    // Boxes: (0, 0, 90, 100) and (90, 0, 10, 100); only the first is large enough for a header.
    ASSERT_EQ(layout.headers.size(), 1u);
    EXPECT_EQ(layout.headers[0].frame, (Rect { 2, 2, 86, 96 }));
    EXPECT_EQ(layout.headers[0].id(), GroupKey::project(1));
    ASSERT_EQ(layout.tiles.size(), 3u);
    // The header's tiles share (2, 18, 86, 80), each inset by one point.
    const double firstWidth = 86.0 * 60 / 90;
    expectNear(layout.tiles[0].frame, { 3, 19, firstWidth - 2, 78 });
    expectNear(layout.tiles[1].frame, { 2 + firstWidth + 1, 19, 86 - firstWidth - 2, 78 });
    EXPECT_EQ(layout.tiles[0].id(), 1);
    expectNear(layout.tiles[2].frame, { 93, 3, 4, 94 });
    EXPECT_EQ(layout.tiles[2].id(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(layout.tiles[2].groupKey, GroupKey::other());

    EXPECT_TRUE(DayTreemap::layout(groups, { 0, 0 }, 16).headers.empty());
    EXPECT_TRUE(DayTreemap::layout(groups, { 0, 0 }, 16).tiles.empty());
}

TEST(DayTreemapTest, SmallBoxesKeepTheirSize)
{
    // A box of exactly 56 × 44 after the inset has a header; a box under 4 points wide, and a
    // tile under 2, keep their full width.
    const std::vector<Group> one { { GroupKey::noProject(), { entry(1, 1) } } };
    EXPECT_EQ(DayTreemap::layout(one, { 60, 48 }, 16).headers.size(), 1u);
    EXPECT_TRUE(DayTreemap::layout(one, { 59.5, 48 }, 16).headers.empty());
    const auto narrow = DayTreemap::layout(one, { 3, 48 }, 16);
    ASSERT_EQ(narrow.tiles.size(), 1u);
    EXPECT_EQ(narrow.tiles[0].frame, (Rect { 1, 1, 1, 46 }));
    const auto thinner = DayTreemap::layout(one, { 1.5, 48 }, 16);
    ASSERT_EQ(thinner.tiles.size(), 1u);
    EXPECT_EQ(thinner.tiles[0].frame, (Rect { 0, 0, 1.5, 48 }));
    const auto thin = DayTreemap::layout(one, { 5.5, 48 }, 16);
    ASSERT_EQ(thin.tiles.size(), 1u);
    EXPECT_EQ(thin.tiles[0].frame, (Rect { 2, 2, 1.5, 44 }));
}

TEST(DayTreemapTest, EntryTitleIsTheNameOrTheUnassignedLabel)
{
    DayTreemap::Entry context;
    context.contextID = 4;
    context.name = "Quarterly report";
    EXPECT_EQ(context.title(AppLanguage::Resolved::korean), "Quarterly report");
    const DayTreemap::Entry unassigned;
    EXPECT_EQ(unassigned.title(AppLanguage::Resolved::english), "Unassigned activity");
    EXPECT_EQ(unassigned.title(AppLanguage::Resolved::korean), "분류되지 않은 활동");
}

} // namespace
} // namespace quorvel
