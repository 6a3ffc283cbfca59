#include <gtest/gtest.h>

#include "SharedUI/Sheets/WindowPlacement.hpp"

namespace quorvel {
namespace {

// A 1600 × 1000 screen with a 30-point panel along its top.
constexpr Rect available { 0, 30, 1600, 970 };

TEST(WindowPlacementTest, CentredOverTheOtherWindowAndKeptOnTheScreen)
{
    struct Case {
        Rect over;
        Size size;
        Point expected;
    };
    for (const Case& test : {
             Case { { 200, 100, 1000, 700 }, { 320, 300 }, { 540, 300 } }, // in the middle of the window
             Case { { 100, 100, 101, 100 }, { 320, 300 }, { 0, 30 } }, // a small window near the corner
             Case { { 1400, 800, 400, 300 }, { 420, 400 }, { 1180, 600 } }, // a window partly off screen
             Case { available, { 900, 680 }, { 350, 175 } }, // on the screen itself
             Case { available, { 1800, 1200 }, { 0, 30 } }, // larger than the screen: its corner inside
         }) {
        EXPECT_EQ(WindowPlacement::centred(test.over, test.size, available), test.expected);
    }
}

TEST(WindowPlacementTest, AResizedWindowKeepsItsTopAndItsMiddleOnTheScreen)
{
    struct Case {
        Rect before;
        Size size;
        Point expected;
    };
    for (const Case& test : {
             Case { { 540, 300, 420, 300 }, { 420, 336 }, { 540, 300 } }, // a row more: the top stays
             Case { { 540, 300, 420, 300 }, { 420, 264 }, { 540, 300 } }, // a row less
             Case { { 540, 300, 320, 200 }, { 420, 200 }, { 490, 300 } }, // wider: the middle stays
             Case { { 540, 700, 420, 200 }, { 420, 400 }, { 540, 600 } }, // up as far as the bottom needs
             Case { { 540, 100, 420, 200 }, { 420, 1200 }, { 540, 30 } }, // taller than the area: its top in it
         }) {
        EXPECT_EQ(WindowPlacement::resized(test.before, test.size, available), test.expected);
    }
}

TEST(WindowPlacementTest, BesideTheOwnerRightThenLeftThenAgainstTheEdge)
{
    struct Case {
        Rect owner;
        Size size;
        Point expected;
    };
    for (const Case& test : {
             Case { { 100, 200, 800, 600 }, { 380, 300 }, { 908, 200 } }, // right of it, tops level
             Case { { 700, 200, 800, 600 }, { 380, 300 }, { 312, 200 } }, // no room right: left of it
             Case { { 200, 200, 1300, 600 }, { 380, 300 }, { 1220, 200 } }, // room on neither side
             Case { { 100, 800, 600, 150 }, { 380, 300 }, { 708, 700 } }, // held above the screen's bottom
             Case { { 100, 0, 600, 150 }, { 380, 300 }, { 708, 30 } }, // and below the panel
         }) {
        EXPECT_EQ(WindowPlacement::beside(test.owner, test.size, available), test.expected);
    }
}

TEST(WindowPlacementTest, APopoverHangsUnderItsControlWithinItsWindowAndTheScreen)
{
    struct Case {
        Rect anchor;
        Rect window;
        Size size;
        Point expected;
    };
    const Rect maximised = available;
    for (const Case& test : {
             Case { { 600, 300, 22, 22 }, { 200, 100, 1000, 700 }, { 264, 120 }, { 479, 322 } }, // centred under it
             // A control at the window's trailing edge: the popover stays inside the window.
             Case { { 1136, 160, 22, 22 }, { 200, 100, 1000, 700 }, { 264, 120 }, { 936, 182 } },
             Case { { 1536, 90, 22, 22 }, maximised, { 264, 120 }, { 1336, 112 } }, // and on the screen
             Case { { 210, 300, 22, 22 }, { 200, 100, 1000, 700 }, { 264, 120 }, { 200, 322 } }, // the leading edge
             Case { { 600, 900, 22, 22 }, maximised, { 264, 120 }, { 479, 780 } }, // no room below: above
             Case { { 600, 300, 22, 22 }, { 500, 100, 200, 500 }, { 264, 120 }, { 479, 322 } }, // wider than its window
         }) {
        EXPECT_EQ(WindowPlacement::below(test.anchor, test.size, test.window, available), test.expected);
    }
}

} // namespace
} // namespace quorvel
