#include "QuorvelHelper/Nudge/NudgePanelGeometry.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace Geometry = NudgePanelGeometry;
using Handle = Geometry::Handle;

// A 1920 × 1080 primary screen with a 32-point panel at the top, and a second screen to its right.
const std::vector<Geometry::Screen> screens {
    { { 0, 0, 1920, 1080 }, { 0, 32, 1920, 1048 } },
    { { 1920, 0, 1280, 1024 }, { 1920, 0, 1280, 1024 } },
};

TEST(NudgePanelGeometry, PlacesTheCardAtItsCornerWithinTheAvailableArea)
{
    EXPECT_EQ(Geometry::defaultTopRight(screens), (Point { 1908, 44 }));
    const struct {
        const char* name;
        Size card;
        std::optional<Point> topRight;
        Rect card_;
    } cases[] = {
        { "default corner", { 344, 200 }, std::nullopt, { 1564, 44, 344, 200 } },
        { "stored corner", { 344, 200 }, Point { 900, 300 }, { 556, 300, 344, 200 } },
        { "on the second screen", { 344, 200 }, Point { 3000, 500 }, { 2656, 500, 344, 200 } },
        { "pushed below the panel", { 344, 200 }, Point { 900, 10 }, { 556, 32, 344, 200 } },
        { "pushed up from the bottom", { 344, 200 }, Point { 900, 1000 }, { 556, 880, 344, 200 } },
        { "pushed right from the left edge", { 344, 200 }, Point { 100, 300 }, { 0, 300, 344, 200 } },
        { "taller than the screen", { 344, 2000 }, Point { 900, 300 }, { 556, 32, 344, 1048 } },
        { "corner on no screen", { 344, 200 }, Point { 5000, 300 }, { 1576, 300, 344, 200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = Geometry::place(c.card, c.topRight, screens);
        ASSERT_TRUE(placement);
        const Rect& card = c.card_;
        EXPECT_EQ(placement->window, (Rect { card.x - 6, card.y - 6, card.width + 12, card.height + 12 }));
        EXPECT_EQ(placement->topRight, (Point { card.maxX(), card.y }));
        EXPECT_EQ(Geometry::topRight(placement->window), placement->topRight);
        EXPECT_EQ(Geometry::cardSize(placement->window), card.size());
    }
    EXPECT_FALSE(Geometry::place({ 0, 200 }, std::nullopt, screens));
    EXPECT_FALSE(Geometry::place({ 344, 200 }, std::nullopt, {}));
}

TEST(NudgePanelGeometry, AtTheDefaultCornerTheCardKeepsClearOfTheTitleBarsAndMarkedAreasItWouldCover)
{
    // The default card of 344 × 200 at (1564, 44), its window 6 points around it.
    const Rect maximised { 0, 32, 1920, 20 }; // a window filling the screen below the panel
    const Rect lower { 1500, 200, 420, 20 }; // another, whose bar the moved card would then cover
    const Rect aside { 0, 300, 800, 20 }; // far from the corner
    const Rect inspectorHeader { 1590, 140, 320, 40 }; // of the maximised main window
    // The whole header block under it: the row, the context's name and its description.
    const Rect headerBlock { 1590, 140, 320, 160 };
    const Rect tallHeaderBlock { 1590, 140, 320, 800 }; // a long description: no room below it
    const struct {
        const char* name;
        std::vector<Rect> bars;
        std::optional<Point> topRight;
        Size card;
        double cardY;
        double cardRight = 1908;
    } cases[] = {
        { "no title bars", {}, std::nullopt, { 344, 200 }, 44 },
        { "one far from the corner", { aside }, std::nullopt, { 344, 200 }, 44 },
        { "below a maximised window's bar", { maximised }, std::nullopt, { 344, 200 }, 58 },
        { "below the next bar it then covers", { maximised, lower }, std::nullopt, { 344, 200 }, 226 },
        { "below the main window's inspector header", { maximised, inspectorHeader }, std::nullopt, { 344, 200 }, 186 },
        { "below the whole header block", { maximised, inspectorHeader, headerBlock }, std::nullopt, { 344, 200 }, 306 },
        { "no room below the block: left of it", { maximised, inspectorHeader, tallHeaderBlock }, std::nullopt,
            { 344, 200 }, 186, 1590 - 6 },
        // The context monitor at the corner, taller than the room below it would leave: its
        // toolbar, its return column with the scroll bar, and its day total card.
        { "left of a tall window's marked column", { Rect { 1000, 40, 920, 60 }, Rect { 1820, 100, 100, 800 },
            Rect { 1700, 900, 220, 140 } }, std::nullopt, { 344, 200 }, 106, 1820 - 6 },
        { "a stored corner stays where the user put it", { maximised }, Point { 1908, 44 }, { 344, 200 }, 44 },
        { "no room below the bar: it stays", { Rect { 0, 900, 1920, 20 } }, std::nullopt, { 344, 1000 }, 44 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = Geometry::place(c.card, c.topRight, screens, c.bars);
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->window.y + 6, c.cardY);
        EXPECT_EQ(placement->topRight, (Point { c.cardRight, c.cardY }));
    }
}

TEST(NudgePanelGeometry, AStoredCornerOnAScreenThatIsGoneFindsNoScreen)
{
    EXPECT_EQ(Geometry::screenContaining({ 3000, 500 }, screens), 1u);
    EXPECT_EQ(Geometry::screenContaining({ 1920.5, 500 }, screens), 0u); // within a point of the first
    EXPECT_EQ(Geometry::screenContaining({ 3000, 500 }, std::span(screens).first(1)), std::nullopt);
}

TEST(NudgePanelGeometry, StoredSizesAreBroughtIntoTheLimits)
{
    EXPECT_EQ(Geometry::loadedCardSize({ 800, 90 }), (Size { 640, 120 }));
    EXPECT_EQ(Geometry::loadedCardSize({ 200, 700 }), (Size { 300, 700 }));
    EXPECT_EQ(Geometry::loadedCardSize({ 420, 300 }), (Size { 420, 300 }));
}

TEST(NudgePanelGeometry, DraggedHandlesStopAtTheLimits)
{
    const Rect start { 1000, 300, 356, 312 }; // a 344 × 300 card
    const Rect& area = screens[0].available;
    const struct {
        const char* name;
        Handle handle;
        Point delta;
        Rect expected;
    } cases[] = {
        { "right edge far left", Handle::right, { -500, 0 }, { 1000, 300, 312, 312 } },
        { "right edge far right", Handle::right, { 900, 0 }, { 1000, 300, 652, 312 } },
        { "left edge far right", Handle::left, { 500, 0 }, { 1044, 300, 312, 312 } },
        { "left edge far left", Handle::left, { -900, 0 }, { 704, 300, 652, 312 } },
        { "top edge above the area", Handle::top, { 0, -900 }, { 1000, 26, 356, 586 } },
        { "top edge down", Handle::top, { 0, 500 }, { 1000, 480, 356, 132 } },
        { "bottom edge below the area", Handle::bottom, { 0, 900 }, { 1000, 300, 356, 786 } },
        { "bottom edge up", Handle::bottom, { 0, -500 }, { 1000, 300, 356, 132 } },
        { "bottom-right corner", Handle::bottomRight, { 20, 30 }, { 1000, 300, 376, 342 } },
        { "top-left corner", Handle::topLeft, { -20, -30 }, { 980, 270, 376, 342 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect window = Geometry::resized(c.handle, start, c.delta, area);
        EXPECT_EQ(window, c.expected);
    }
    // The card's top stops at the area's top, its bottom at the area's bottom.
    EXPECT_EQ(Geometry::resized(Handle::top, start, { 0, -900 }, area).minY() + 6, area.minY());
    EXPECT_EQ(Geometry::resized(Handle::bottom, start, { 0, 900 }, area).maxY() - 6, area.maxY());
}

TEST(NudgePanelGeometry, HandlesSurroundTheCardAndTheCloseButtonTakesTheArrow)
{
    const Size window { 356, 212 };
    EXPECT_EQ(Geometry::cardRect(window), (Rect { 6, 6, 344, 200 }));
    EXPECT_EQ(Geometry::handleRect(Handle::top, window), (Rect { 14, 0, 328, 6 }));
    EXPECT_EQ(Geometry::handleRect(Handle::bottom, window), (Rect { 14, 206, 328, 6 }));
    EXPECT_EQ(Geometry::handleRect(Handle::left, window), (Rect { 0, 14, 6, 184 }));
    EXPECT_EQ(Geometry::handleRect(Handle::right, window), (Rect { 350, 14, 6, 184 }));
    EXPECT_EQ(Geometry::handleRect(Handle::topLeft, window), (Rect { 0, 0, 14, 14 }));
    EXPECT_EQ(Geometry::handleRect(Handle::bottomRight, window), (Rect { 342, 198, 14, 14 }));

    EXPECT_EQ(Geometry::cursor(Handle::topLeft, { 10, 10 }, true), Geometry::Cursor::arrow);
    EXPECT_EQ(Geometry::cursor(Handle::topLeft, { 10, 10 }, false), Geometry::Cursor::diagonalDown);
    EXPECT_EQ(Geometry::cursor(Handle::topRight, { 350, 5 }, true), Geometry::Cursor::diagonalUp);
    EXPECT_EQ(Geometry::cursor(Handle::left, { 3, 100 }, true), Geometry::Cursor::horizontal);
    EXPECT_EQ(Geometry::cursor(Handle::top, { 100, 3 }, true), Geometry::Cursor::vertical);
}

} // namespace
} // namespace quorvel
