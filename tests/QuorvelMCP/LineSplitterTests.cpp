#include "QuorvelMCP/LineSplitter.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Line = LineSplitter::Line;
using Oversized = LineSplitter::Oversized;
using Pieces = std::vector<LineSplitter::Piece>;

Pieces split(std::size_t maxLength, const std::vector<std::string>& chunks, bool finish = true)
{
    LineSplitter splitter(maxLength);
    Pieces pieces;
    for (const auto& chunk : chunks)
        for (auto& piece : splitter.feed(chunk))
            pieces.push_back(std::move(piece));
    if (finish)
        for (auto& piece : splitter.finish())
            pieces.push_back(std::move(piece));
    return pieces;
}

TEST(LineSplitterTest, CutsAtLineFeedsAcrossChunks)
{
    EXPECT_EQ(
        split(100, { "{\"a\":", "1}\n{\"b\"", ":2}\n" }), (Pieces { Line { "{\"a\":1}" }, Line { "{\"b\":2}" } }));
    EXPECT_EQ(split(100, { "one\r\ntwo\r", "\n\n" }), (Pieces { Line { "one" }, Line { "two" }, Line { "" } }));
    // A last line without a line feed counts at the end of the input, an empty one does not.
    EXPECT_EQ(split(100, { "one\ntwo" }), (Pieces { Line { "one" }, Line { "two" } }));
    EXPECT_EQ(split(100, { "one\ntwo" }, false), (Pieces { Line { "one" } }));
    EXPECT_EQ(split(100, { "one\n" }), (Pieces { Line { "one" } }));
}

TEST(LineSplitterTest, ReportsALineOverTheLimitOnceAndSkipsItsBytes)
{
    const std::string limit(8, 'x');
    EXPECT_EQ(split(8, { limit + "\n" }), (Pieces { Line { limit } }));
    EXPECT_EQ(split(8, { limit + "\r\n" }), (Pieces { Line { limit } }));
    EXPECT_EQ(split(8, { limit + "y\nok\n" }), (Pieces { Oversized {}, Line { "ok" } }));
    // Reported as soon as it grows past the limit, before its end has arrived.
    EXPECT_EQ(split(8, { limit + "yz", "more", "more" }, false), (Pieces { Oversized {} }));
    EXPECT_EQ(split(8, { limit + "yz", "more", "more\nok\n" }), (Pieces { Oversized {}, Line { "ok" } }));
    // One byte over, unterminated: known to be too long only at the end of the input.
    EXPECT_EQ(split(8, { limit + "y" }), (Pieces { Oversized {} }));
}

TEST(LineSplitterTest, DefaultLimitIsFourMebibytes)
{
    EXPECT_EQ(LineSplitter::defaultMaxLength, 4u * 1024 * 1024);
    LineSplitter splitter;
    const std::string big(LineSplitter::defaultMaxLength + 10, 'x');
    EXPECT_EQ(splitter.feed(big + "\n{}\n"), (Pieces { Oversized {}, Line { "{}" } }));
}

} // namespace
} // namespace quorvel
