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

TEST(LineSplitterTest, ReportsALineOverTheLimitAtItsEndWithItsHeadAndTail)
{
    const std::string limit(8, 'x');
    EXPECT_EQ(split(8, { limit + "\n" }), (Pieces { Line { limit } }));
    EXPECT_EQ(split(8, { limit + "\r\n" }), (Pieces { Line { limit } }));
    EXPECT_EQ(split(8, { limit + "y\nok\n" }), (Pieces { Oversized { limit, limit + "y" }, Line { "ok" } }));
    // Nothing is reported before the line's end, which may be the end of the input; the head is
    // the bytes up to the limit, however the chunks cut them.
    EXPECT_EQ(split(8, { limit + "yz", "more", "more" }, false), Pieces {});
    EXPECT_EQ(split(8, { "abc", "defghijk", "mo\r\nok\n" }),
        (Pieces { Oversized { "abcdefgh", "abcdefghijkmo" }, Line { "ok" } }));
    EXPECT_EQ(split(8, { "abcdefghi", "jk" }), (Pieces { Oversized { "abcdefgh", "abcdefghijk" } }));
    // One byte over, unterminated: known to be too long only at the end of the input.
    EXPECT_EQ(split(8, { limit + "y" }), (Pieces { Oversized { limit, limit + "y" } }));
}

// An oversized line says whether its brackets close at its end and how often its object names
// "id", however the chunks cut it.
TEST(LineSplitterTest, AnOversizedLineSaysWhetherItClosesAtItsEnd)
{
    EXPECT_EQ(split(8, { R"({"id":1,"a":"x)", R"(x","id":2})" "\n" }),
        (Pieces { Oversized { R"({"id":1,)", R"({"id":1,"a":"xx","id":2})", true, 2 } }));
    EXPECT_EQ(split(8, { R"({"id":1,"a":"xx","id":2})" }),
        (Pieces { Oversized { R"({"id":1,)", R"({"id":1,"a":"xx","id":2})", true, 2 } }));
    EXPECT_EQ(split(8, { R"({"a":"xxxx"})" "\n" }), (Pieces { Oversized { R"({"a":"xx)", R"({"a":"xxxx"})", true } }));
    EXPECT_EQ(split(8, { R"({"a":"x)", R"(xxx"})", "\r\n" }),
        (Pieces { Oversized { R"({"a":"xx)", R"({"a":"xxxx"})", true } }));
    EXPECT_EQ(split(8, { R"({"a":{"b":1})" "\n" }), (Pieces { Oversized { R"({"a":{"b)", R"({"a":{"b":1})", false } }));
    EXPECT_EQ(split(8, { R"({"a":"xxxx"})" }), (Pieces { Oversized { R"({"a":"xx)", R"({"a":"xxxx"})", true } }));
}

TEST(LineSplitterTest, DefaultLimitIsFourMebibytesAndAnOversizedLineKeepsItsLastKibibyte)
{
    EXPECT_EQ(LineSplitter::defaultMaxLength, 4u * 1024 * 1024);
    LineSplitter splitter;
    const std::string big(LineSplitter::defaultMaxLength + 10, 'x');
    const std::string member = R"(,"id":7})";
    const std::string end = std::string(LineSplitter::tailLength - member.size(), 'y') + member;
    Pieces pieces = splitter.feed(big);
    for (int chunk = 0; chunk < 100; ++chunk)
        EXPECT_TRUE(splitter.feed(std::string(64 * 1024, 'y')).empty());
    for (auto& piece : splitter.feed(end + "\n{}\n"))
        pieces.push_back(std::move(piece));
    EXPECT_EQ(pieces, (Pieces { Oversized { std::string(LineSplitter::defaultMaxLength, 'x'), end }, Line { "{}" } }));
}

} // namespace
} // namespace quorvel
