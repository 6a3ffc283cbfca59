// Note texts come from users, agents and the phone. These feed the parser texts that make naive
// Markdown parsers recurse deeply or take quadratic time; each must simply finish (ctest's
// timeout catches one that does not) and keep the nesting limit.

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/RepeatedText.hpp"

namespace quorvel {
namespace {

namespace Markdown = ContextNoteMarkdown;

using test::repeated;

int deepestBlock(const std::vector<ContextNoteBlock>& blocks)
{
    int depth = 0;
    for (const ContextNoteBlock& block : blocks)
        depth = std::max(depth, block.depth);
    return depth;
}

TEST(ContextNoteMarkdownHostileInput, DeepNestingOnOneLine)
{
    for (const char* piece : { ">", "[", "- ", "> - ", "1. ", "![", "*", "_a", "(", "<", "`", "~" }) {
        const std::string text = repeated(piece, 50000) + "x";
        const auto blocks = Markdown::blocks(text);
        EXPECT_FALSE(blocks.empty()) << piece;
        EXPECT_LE(deepestBlock(blocks), static_cast<int>(Markdown::maxNestingDepth)) << piece;
        EXPECT_FALSE(Markdown::isPlain(blocks, text) && blocks.size() != 1) << piece;
    }
}

TEST(ContextNoteMarkdownHostileInput, DeepNestingFollowedByManyLines)
{
    // Every later line walks the open quotes and lists once.
    for (const char* tail : { "\n", "lazy\n", ">\n", "  \n" }) {
        const std::string text = repeated("- ", 20000) + "x\n" + repeated(tail, 60000);
        EXPECT_LE(deepestBlock(Markdown::blocks(text)), static_cast<int>(Markdown::maxNestingDepth)) << tail;
        const std::string quoted = repeated(">", 20000) + "x\n" + repeated(tail, 60000);
        EXPECT_LE(deepestBlock(Markdown::blocks(quoted)), static_cast<int>(Markdown::maxNestingDepth)) << tail;
    }
    // Where the scan and the parser read an HTML start differently, the limit still holds.
    const std::string hidden = "<div/x\n" + repeated("- ", 20000) + "x\n" + repeated("\n", 60000);
    EXPECT_LE(deepestBlock(Markdown::blocks(hidden)), static_cast<int>(Markdown::maxNestingDepth));
}

TEST(ContextNoteMarkdownHostileInput, PatternsThatMakeInlineParsingQuadratic)
{
    for (const char* piece :
        { "![[]()", "[ (](", "a_ ", "*a_ ", "[ a_", "**a", "~~a", "[a](<b", "[x]: <", "<a:", "&#" }) {
        const std::string text = repeated(piece, Markdown::maxParsedLength / std::string_view(piece).size() - 1);
        ASSERT_LE(text.size(), Markdown::maxParsedLength);
        EXPECT_FALSE(Markdown::blocks(text).empty()) << piece;
        // Within the limit of one block the text is parsed as Markdown.
        EXPECT_FALSE(Markdown::blocks(repeated(piece, 1000)).empty()) << piece;
    }
}

TEST(ContextNoteMarkdownHostileInput, MultiMegabyteLines)
{
    const std::string line = repeated("a ~ ![x](y) `z` [w] <v> ", 200000); // 4.8 MB
    const std::string rewritten = Markdown::preprocessed(line);
    EXPECT_GT(rewritten.size(), line.size());
    EXPECT_EQ(rewritten.find('\n'), std::string::npos);
    const auto blocks = Markdown::blocks(line);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text.string(), line);

    const std::string korean = repeated("한국어 메모 ", 300000);
    EXPECT_EQ(Markdown::preprocessed(korean), korean);
}

TEST(ContextNoteMarkdownHostileInput, IllFormedBytes)
{
    constexpr char bytes[] = "# \xFF\xFE head\n- \xC3\n> \xE2\x82\n\n\x00\x01 `\x80`";
    const std::string text(bytes, sizeof bytes - 1);
    const auto blocks = Markdown::blocks(text);
    EXPECT_EQ(blocks.size(), 4u);
    for (const ContextNoteBlock& block : blocks)
        EXPECT_EQ(block.text.string().find('\xFF'), std::string::npos);
}

} // namespace
} // namespace quorvel
