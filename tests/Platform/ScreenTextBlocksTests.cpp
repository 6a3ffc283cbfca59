#include "Platform/ScreenTextBlocks.hpp"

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

// The extent of a line drawn by Canvas::text.
PixelRect line(int x, int y, int words)
{
    return { x, y, words * 53 - 11, 12 };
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
    // The right window's lines sit lower than the left one's, so no row is blank across both;
    // the border between them is a line from top to bottom.
    Canvas canvas { 800, 100 };
    canvas.fill({ 399, 0, 2, 100 }, 40);
    for (int index = 0; index < 4; ++index) {
        canvas.text(10, 10 + 20 * index, 4);
        canvas.text(420, 20 + 20 * index, 5);
    }
    std::vector<PixelRect> expected;
    for (int index = 0; index < 4; ++index)
        expected.push_back(line(10, 10 + 20 * index, 4));
    for (int index = 0; index < 4; ++index)
        expected.push_back(line(420, 20 + 20 * index, 5));
    EXPECT_EQ(canvas.blocks(), expected);
}

TEST(ScreenTextBlocksTest, ALineSplitsOnlyAtGapsFarWiderThanItsWords)
{
    Canvas canvas { 800, 40 };
    canvas.text(10, 10, 3);
    canvas.text(10 + 3 * 53 - 11 + 40, 10, 2); // 40 pixels on: a column of the same line
    canvas.text(600, 10, 2); // far away: another window's line
    EXPECT_THAT(
        canvas.blocks(), ElementsAre(PixelRect { 10, 10, 3 * 53 - 11 + 40 + 2 * 53 - 11, 12 }, line(600, 10, 2)));
}

TEST(ScreenTextBlocksTest, DotsAndUnderlinesStayWithTheirLine)
{
    Canvas canvas { 300, 60 };
    canvas.text(20, 20, 2);
    canvas.fill({ 20, 16, 6, 2 }); // the dots over the first glyph
    canvas.fill({ 20, 34, 95, 1 }); // an underline below
    EXPECT_THAT(canvas.blocks(), ElementsAre(PixelRect { 20, 16, 95, 19 }));
}

TEST(ScreenTextBlocksTest, AnEmptyOrUniformPictureHasNoBlocks)
{
    Canvas canvas { 200, 100 };
    EXPECT_THAT(canvas.blocks(), IsEmpty());
    canvas.fill({ 0, 0, 200, 100 }, 90);
    EXPECT_THAT(canvas.blocks(), IsEmpty());
    canvas.fill({ 50, 50, 2, 2 }); // a speck too small to read
    EXPECT_THAT(canvas.blocks(), IsEmpty());
    EXPECT_THAT(ScreenTextBlocks::blocks({}, 0, 0), IsEmpty());
}

} // namespace
} // namespace quorvel
