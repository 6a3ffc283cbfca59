#include "Platform/Media/ScreenTextBlocks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A white gray picture with dark boxes standing in for glyphs.
struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t> gray = std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 255);

    void fill(const PixelRect& box, std::uint8_t value = 0)
    {
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x)
                gray[static_cast<std::size_t>(y * width + x)] = value;
        }
    }

    // A line of text at (x, y): `words` words of five 6 by 12 glyphs, 3 pixels apart, a space
    // of 8 between words.
    void text(int x, int y, int words)
    {
        for (int word = 0; word < words; ++word) {
            for (int glyph = 0; glyph < 5; ++glyph)
                fill({ x + word * 53 + glyph * 9, y, 6, 12 });
        }
    }

    std::vector<PixelRect> blocks() const { return ScreenTextBlocks::blocks(gray, width, height); }
};

// The block of a line drawn by Canvas::text: its extent and the pixel around it that the edges
// of its glyphs reach.
PixelRect line(int x, int y, int words)
{
    return { x - 1, y - 1, words * 53 - 11 + 2, 14 };
}

TEST(ScreenTextBlocksTest, LinesAreReadOneByOneFromTheTop)
{
    Canvas canvas { 400, 120 };
    canvas.fill({ 380, 0, 1, 120 }); // a border from top to bottom
    canvas.text(20, 10, 5);
    canvas.text(20, 26, 3);
    canvas.text(40, 60, 6);
    EXPECT_THAT(canvas.blocks(), ElementsAre(line(20, 10, 5), line(20, 26, 3), line(40, 60, 6)));
}

TEST(ScreenTextBlocksTest, WindowsSideBySideAreReadApartAlsoAcrossTheirBorder)
{
    // The right window's lines sit lower than the left one's; a border runs between the two.
    Canvas canvas { 800, 100 };
    canvas.fill({ 399, 0, 2, 100 }, 40);
    std::vector<PixelRect> expected;
    for (int index = 0; index < 4; ++index) {
        canvas.text(10, 10 + 20 * index, 4);
        canvas.text(402, 20 + 20 * index, 5);
        expected.push_back(line(10, 10 + 20 * index, 4));
        expected.push_back(line(402, 20 + 20 * index, 5));
    }
    EXPECT_EQ(canvas.blocks(), expected);
}

TEST(ScreenTextBlocksTest, TheWordsOfALineStayTogetherAndItsFarPiecesApart)
{
    Canvas canvas { 800, 40 };
    canvas.text(10, 10, 3);
    canvas.text(10 + 3 * 53 - 11 + 20, 10, 2); // 20 pixels on: a column of the same line
    canvas.text(600, 10, 2); // far away: another window's line
    EXPECT_THAT(
        canvas.blocks(), ElementsAre(PixelRect { 9, 9, 3 * 53 - 11 + 20 + 2 * 53 - 11 + 2, 14 }, line(600, 10, 2)));
}

TEST(ScreenTextBlocksTest, ALineMovedIsTheSameBlockInItsNewPlace)
{
    Canvas before { 400, 100 };
    before.text(20, 10, 4);
    before.text(20, 30, 2);
    Canvas after { 400, 100 };
    after.text(20, 30, 4);
    after.text(20, 50, 2);
    const std::vector<PixelRect> moved = after.blocks();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0], line(20, 30, 4));
    EXPECT_EQ(moved[1], line(20, 50, 2));
}

TEST(ScreenTextBlocksTest, DotsAndUnderlinesStayWithTheirLine)
{
    Canvas canvas { 300, 60 };
    canvas.text(20, 20, 2);
    canvas.fill({ 20, 15, 6, 2 }); // the dots over the first glyph, two rows above it
    canvas.fill({ 20, 34, 95, 1 }); // an underline two rows below
    EXPECT_THAT(canvas.blocks(), ElementsAre(PixelRect { 19, 14, 97, 21 }));
}

TEST(ScreenTextBlocksTest, AnEmptyOrUniformPictureHasNoBlocks)
{
    Canvas canvas { 200, 100 };
    EXPECT_THAT(canvas.blocks(), IsEmpty());
    canvas.fill({ 0, 0, 200, 100 }, 90);
    EXPECT_THAT(canvas.blocks(), IsEmpty());
    canvas.fill({ 50, 50, 2, 2 }); // a speck too small to read
    canvas.fill({ 10, 80, 180, 1 }); // a rule
    EXPECT_THAT(canvas.blocks(), IsEmpty());
    EXPECT_THAT(ScreenTextBlocks::blocks({}, 0, 0), IsEmpty());
}

} // namespace
} // namespace quorvel
