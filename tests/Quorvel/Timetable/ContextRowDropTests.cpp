#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "Quorvel/Timetable/ContextRowDrop.hpp"

namespace quorvel {
namespace {

using Drag = ContextRowDrop::Drag;

class ContextRowDropTest : public testing::Test {
protected:
    ContextRowDropTest()
    {
        for (const auto& [id, y] : { std::pair { 1, 26.0 }, { 2, 98.0 }, { 3, 170.0 } })
            placement.rows.push_back({ .row = { .contextID = id }, .y = y });
    }

    ContextRowDrop::Geometry geometry(double originY = 0) const { return { &placement, 100, { 0, originY } }; }

    ContextRowPlacement placement;
    ContextRowDrop drop;
};

TEST_F(ContextRowDropTest, TheTargetIsTheRowUnderThePointerBelowThePinnedHeaderNeverTheSource)
{
    drop.start(1);
    struct Case {
        double y;
        double originY;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        { 99, 0, std::nullopt }, // over the header
        { 126, 0, std::nullopt }, // the source's own row
        { 198, 0, 2 }, // row 2 starts at content y 100 + 98
        { 269.9, 0, 2 },
        { 270, 0, 3 },
        { 342, 0, std::nullopt }, // below the last row
        { 198, 100, std::nullopt }, // scrolled down 100: the header covers content y 100 to 200
        { 200, 100, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(drop.targetID(geometry(c.originY), { 5000, c.y }), c.expected) << c.y << " at " << c.originY;
}

TEST_F(ContextRowDropTest, UpdatesExitAndReturnFollowTheDrag)
{
    EXPECT_FALSE(drop.validate()); // a drag that did not start in the name column
    EXPECT_FALSE(drop.update(geometry(), { 0, 198 }, false));
    drop.start(1);
    EXPECT_TRUE(drop.validate());
    EXPECT_TRUE(drop.update(geometry(), { 0, 198 }, false));
    EXPECT_EQ(drop.drag(), (Drag { 1, 2, true }));
    EXPECT_FALSE(drop.update(geometry(), { 0, 50 }, false));
    EXPECT_EQ(drop.drag(), (Drag { 1, std::nullopt, true }));
    drop.exit();
    EXPECT_EQ(drop.drag(), (Drag { 1, std::nullopt, false }));
    EXPECT_TRUE(drop.update(geometry(), { 0, 270 }, false)); // back over the timetable
    EXPECT_EQ(drop.drag(), (Drag { 1, 3, true }));
    EXPECT_FALSE(drop.update(geometry(), { 0, 198 }, true)); // a merge sheet is open
    EXPECT_EQ(drop.drag(), (Drag { 1, 3, true }));
}

TEST_F(ContextRowDropTest, ADropMergesOnlyWhenItsTextNamesTheSource)
{
    struct Case {
        std::optional<std::string_view> text;
        double y;
        bool merges;
    };
    const Case cases[] = {
        { "1", 198, true },
        { "+1", 198, true },
        { " 1", 198, false },
        { "1 ", 198, false },
        { "2", 198, false },
        { std::nullopt, 198, false },
        { "1", 126, false }, // onto itself
        { "1", 50, false }, // onto the header
    };
    for (const auto& c : cases) {
        drop.start(1);
        const auto merge = drop.perform(geometry(), { 0, c.y }, c.text);
        EXPECT_EQ(merge.has_value(), c.merges) << c.text.value_or("(none)") << " at " << c.y;
        if (merge) {
            EXPECT_EQ(*merge, (std::pair<std::int64_t, std::int64_t> { 1, 2 }));
        }
        EXPECT_EQ(drop.drag(), Drag {});
    }
}

} // namespace
} // namespace quorvel
