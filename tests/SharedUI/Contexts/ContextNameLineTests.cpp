#include "SharedUI/Contexts/ContextNameLine.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {
namespace {

using Mark = ContextNameLine::Mark;

// A line 200 points wide from x 20 whose name needs 100 points whole (or all the room it gets).
ContextNameLine line(ContextNameLine::Marks marks, double nameWidth = 100)
{
    return ContextNameLine::make({ 20, 10, 200, 16 }, marks, { .markSize = 11, .flagSize = 11, .spacing = 4 },
        [nameWidth](double room) { return std::min(nameWidth, room); });
}

TEST(ContextNameLineTest, TheDetectedMarkLeadsAndThePinAndTheFlagFollowTheNameAsShown)
{
    const auto all = line({ .detected = true, .pinned = true, .flagged = true });
    EXPECT_EQ(all.marks,
        (std::vector<ContextNameLine::Placed> { { Mark::detected, { 20, 12.5, 11, 11 } },
            { Mark::pinned, { 139, 12.5, 11, 11 } }, { Mark::flag, { 154, 12.5, 11, 11 } } }));
    EXPECT_EQ(all.name, (Rect { 35, 10, 100, 16 }));
    EXPECT_EQ(all.nameRoom, 200 - 15 - 30);

    // A name longer than the room is cut to it, and the marks after it still end inside the line.
    const auto cut = line({ .detected = true, .pinned = true, .flagged = true }, 1000);
    EXPECT_EQ(cut.name.width, cut.nameRoom);
    EXPECT_EQ(cut.marks.back().frame.maxX(), 220);

    // Only the marks the context has: a pinned context not named by the analysis.
    const auto pinned = line({ .pinned = true });
    ASSERT_EQ(pinned.marks.size(), 1u);
    EXPECT_EQ(pinned.name.x, 20);
    EXPECT_EQ(pinned.marks[0], (ContextNameLine::Placed { Mark::pinned, { 124, 12.5, 11, 11 } }));
}

TEST(ContextNameLineTest, APointFindsTheMarkUnderItAndNothingBetweenThem)
{
    const auto all = line({ .detected = true, .pinned = true, .flagged = true });
    struct Case {
        Point point;
        std::optional<Mark> mark;
    };
    const Case cases[] {
        { { 25, 18 }, Mark::detected },
        { { 20, 12.5 }, Mark::detected }, // the square's top left corner
        { { 31, 18 }, std::nullopt }, // its right edge is the spacing's
        { { 80, 18 }, std::nullopt }, // over the name
        { { 144, 18 }, Mark::pinned },
        { { 152, 18 }, std::nullopt }, // between the pin and the flag
        { { 160, 18 }, Mark::flag },
        { { 160, 11 }, std::nullopt }, // above the squares, on the line
        { { 160, 24 }, std::nullopt }, // below them
    };
    for (const auto& [point, mark] : cases)
        EXPECT_EQ(all.markAt(point), mark) << point.x << ", " << point.y;
    EXPECT_EQ(line({}).markAt({ 25, 18 }), std::nullopt);
}

TEST(ContextNameLineTest, EachMarkTellsWhatItIsInBothLanguages)
{
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        const std::string detected = localizedString("contextMarkDetected", language);
        const std::string pinned = localizedString("contextMarkPinned", language);
        EXPECT_EQ(ContextNameLine::help(Mark::detected, language), detected);
        EXPECT_EQ(ContextNameLine::help(Mark::pinned, language), pinned + "\n" + localizedString("pinnedMeaning", language));
        EXPECT_EQ(ContextNameLine::help(Mark::flag, language), localizedString("flag", language));
        EXPECT_EQ(ContextNameLine::accessibleName(Mark::detected, language), detected);
        EXPECT_EQ(ContextNameLine::accessibleName(Mark::pinned, language), pinned);
        EXPECT_EQ(ContextNameLine::accessibleName(Mark::flag, language), localizedString("flag", language));
    }
}

} // namespace
} // namespace quorvel
