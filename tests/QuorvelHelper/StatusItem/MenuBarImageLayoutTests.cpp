#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QuorvelHelper/StatusItem/MenuBarImageLayout.hpp"

namespace quorvel {
namespace {

using namespace MenuBarImageLayout;
using testing::ElementsAre;
using TrailingKind = MenuBarAppearance::Trailing::Kind;

TEST(MenuBarImageLayoutTest, TheMarkHasThreeRowsEachATrackUnderItsHead)
{
    EXPECT_THAT(markBars({ 0, 1, 16, 14 }),
        ElementsAre(Bar { { 0, 1, 13, 4 }, false }, Bar { { 0, 1, 5, 4 }, true }, Bar { { 0, 6, 5, 4 }, false },
            Bar { { 0, 6, 5, 4 }, true }, Bar { { 0, 11, 16, 4 }, false }, Bar { { 0, 11, 5, 4 }, true }));
    EXPECT_EQ(dot({ 14, 3 }), (Dot { { 9.5, -1.5, 9, 9 }, { 11, 0, 6, 6 } }));
}

TEST(MenuBarImageLayoutTest, TheBadgeIsAtLeast18WideAndGrowsByOneForTheDot)
{
    struct Case {
        Size text;
        bool dot;
        OverBudgetBadge expected;
    };
    const Case cases[] = {
        { { 8, 14 }, false, { { 18, 16 }, { 0, 0, 18, 16 }, { 5, 1 }, std::nullopt } },
        { { 8, 14 }, true, { { 19, 17 }, { 0, 1, 18, 16 }, { 5, 2 }, Point { 16, 3 } } },
        { { 30.2, 14 }, false, { { 41, 16 }, { 0, 0, 41, 16 }, { 5.4, 1 }, std::nullopt } },
    };
    for (const Case& test : cases) {
        const OverBudgetBadge badge = overBudgetBadge(test.text, test.dot);
        EXPECT_EQ(badge.size, test.expected.size);
        EXPECT_EQ(badge.capsule, test.expected.capsule);
        EXPECT_DOUBLE_EQ(badge.textOrigin.x, test.expected.textOrigin.x);
        EXPECT_DOUBLE_EQ(badge.textOrigin.y, test.expected.textOrigin.y);
        EXPECT_EQ(badge.dot, test.expected.dot);
    }
}

TEST(MenuBarImageLayoutTest, TheMarkBesideASymbolSitsOnWholeDevicePixels)
{
    // A 15-point symbol makes the picture 16 high; half a point of room above it is one pixel at 2x
    // and rounds away from zero at 1x.
    EXPECT_EQ(markWithSymbol({ 15, 15 }, 2), (MarkWithSymbol { { 35, 16 }, { 0, 1, 16, 14 }, { 20, 0.5 } }));
    EXPECT_EQ(markWithSymbol({ 15, 15 }, 1), (MarkWithSymbol { { 35, 16 }, { 0, 1, 16, 14 }, { 20, 1 } }));
    EXPECT_EQ(markWithSymbol({ 12, 9 }, 2).size, (Size { 32, 14 }));
}

TEST(MenuBarImageLayoutTest, ThePictureFollowsTheMarkDotAndSymbolRules)
{
    const auto appearance = [](bool showsMark, TrailingKind trailing, MenuBarAppearance::Dot dot) {
        MenuBarAppearance value;
        value.showsMark = showsMark;
        value.trailing = { trailing, 3 };
        value.dot = dot;
        return value;
    };
    using Dot = MenuBarAppearance::Dot;
    EXPECT_EQ(statusImage(appearance(true, TrailingKind::pause, Dot::mark)), StatusImage::markWithDot);
    EXPECT_EQ(statusImage(appearance(true, TrailingKind::warning, Dot::none)), StatusImage::markWithSymbol);
    EXPECT_EQ(statusImage(appearance(true, TrailingKind::count, Dot::count)), StatusImage::mark);
    EXPECT_EQ(statusImage(appearance(false, TrailingKind::count, Dot::none)), StatusImage::none);
    EXPECT_EQ(statusImage(appearance(false, TrailingKind::pause, Dot::none)), StatusImage::symbol);
}

TEST(MenuBarImageLayoutTest, TheTrayPictureLinesUpThePiecesOnOneCentredRow)
{
    MenuBarAppearance plain;
    plain.trailing = { TrailingKind::count, 3, false };
    plain.dot = MenuBarAppearance::Dot::count;
    const TrayPicture withDot = trayPicture(plain, markSize, { 8, 16 }, {});
    EXPECT_EQ(withDot.size, (Size { 16 + trayGap + 8 + 7, 16 }));
    EXPECT_THAT(withDot.pieces,
        ElementsAre(TrayPicture::Piece { TrayPicture::Kind::image, { 0, 1, 16, 14 } },
            TrayPicture::Piece { TrayPicture::Kind::count, { 19, 0, 8, 16 } },
            TrayPicture::Piece { TrayPicture::Kind::countDot, { 27, 5, 7, 6 } }));

    MenuBarAppearance highlighted;
    highlighted.showsMark = false;
    highlighted.trailing = { TrailingKind::count, 12, true };
    const TrayPicture badge = trayPicture(highlighted, {}, { 16, 16 }, { 26, 16 });
    EXPECT_THAT(badge.pieces, ElementsAre(TrayPicture::Piece { TrayPicture::Kind::badge, { 0, 0, 26, 16 } }));

    MenuBarAppearance paused;
    paused.trailing = { TrailingKind::pause };
    EXPECT_THAT(trayPicture(paused, { 35, 16 }, {}, {}).pieces,
        ElementsAre(TrayPicture::Piece { TrayPicture::Kind::image, { 0, 0, 35, 16 } }));
}

} // namespace
} // namespace quorvel
