#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
namespace Markdown = ContextNoteMarkdown;

std::vector<std::pair<std::size_t, std::string>> rewritten(const std::vector<std::string>& contents)
{
    std::vector<Markdown::ParagraphLine> lines;
    for (std::size_t index = 0; index < contents.size(); ++index)
        lines.push_back({ index + 10, "> ", NoteCharacters(contents[index]), std::nullopt });
    return Markdown::rewrittenParagraph(lines);
}

std::string rewrittenAlone(const std::string& content)
{
    return rewritten({ content }).front().second.substr(2);
}

std::string maskText(const std::vector<bool>& mask)
{
    std::string text;
    for (const bool marked : mask)
        text += marked ? '^' : '.';
    return text;
}

TEST(ContextNoteMarkdownParagraph, TablesAreEscapedWhole)
{
    EXPECT_THAT(rewritten({ "Name | Time", "--- | :-:", "a~ | 1.5", "b | `2`", "after ~ [x]" }),
        ElementsAre(Pair(10, "> Name \\| Time"), Pair(11, "> \\-\\-\\- \\| \\:\\-\\:"), Pair(12, "> a\\~ \\| 1\\.5"),
            Pair(13, "> b \\| \\`2\\`"), Pair(14, "> after \\~ [x]")));
    // A delimiter row needs a row holding "|" above it.
    EXPECT_THAT(rewritten({ "no pipe", "--- | ---" }), ElementsAre(Pair(10, "> no pipe"), Pair(11, "> --- | ---")));
    EXPECT_THAT(rewritten({ "--- | ---", "a | b" }), ElementsAre(Pair(10, "> --- | ---"), Pair(11, "> a | b")));
    EXPECT_THAT(rewritten({}), IsEmpty());
}

TEST(ContextNoteMarkdownParagraph, IsTableDelimiterRow)
{
    EXPECT_TRUE(Markdown::isTableDelimiterRow("|---|:--:|"));
    EXPECT_TRUE(Markdown::isTableDelimiterRow("- | -"));
    EXPECT_FALSE(Markdown::isTableDelimiterRow("---"));
    EXPECT_FALSE(Markdown::isTableDelimiterRow("| : |"));
    EXPECT_FALSE(Markdown::isTableDelimiterRow("|--x|"));
}

TEST(ContextNoteMarkdownParagraph, LoneTildesAreEscaped)
{
    EXPECT_EQ(rewrittenAlone("about ~ 3"), "about \\~ 3");
    EXPECT_EQ(rewrittenAlone("~start and end~"), "\\~start and end\\~");
    EXPECT_EQ(rewrittenAlone("~~struck~~ ~~~"), "~~struck~~ ~~~");
    EXPECT_EQ(
        rewrittenAlone("https://a.example/~user www.b.example/~x ~"), "https://a.example/~user www.b.example/~x \\~");
    EXPECT_EQ(rewrittenAlone("`a ~ b` ~"), "`a ~ b` \\~");
    EXPECT_EQ(rewrittenAlone("\\~ \\\\~"), "\\~ \\\\\\~");
    EXPECT_EQ(rewrittenAlone("ftp:/x~"), "ftp:/x\\~");
}

TEST(ContextNoteMarkdownParagraph, ImagesAreEscapedWhole)
{
    EXPECT_EQ(rewrittenAlone("![a](b(c)d.png) ~"), "\\!\\[a\\]\\(b\\(c\\)d\\.png\\) \\~");
    EXPECT_EQ(rewrittenAlone("![a](<x)y.png>) z"), "\\!\\[a\\]\\(\\<x\\)y\\.png\\>\\) z");
    EXPECT_EQ(rewrittenAlone("![a][ref] ~"), "\\!\\[a\\]\\[ref\\] \\~");
    EXPECT_EQ(rewrittenAlone("![a] ~"), "\\!\\[a\\] \\~");
    EXPECT_EQ(rewrittenAlone("![[nested] \\] alt](u)"), "\\!\\[\\[nested\\] \\\\\\] alt\\]\\(u\\)");
    EXPECT_EQ(rewrittenAlone("![ no close ~"), "\\!\\[ no close \\~");
    EXPECT_EQ(rewrittenAlone("![a](open ~"), "\\!\\[a\\](open \\~");
    EXPECT_EQ(rewrittenAlone("\\![not](image)"), "\\![not](image)");
}

TEST(ContextNoteMarkdownParagraph, TagsAndCodeSpansAreLeftAlone)
{
    EXPECT_EQ(rewrittenAlone("<span title=\"~ ![x](y)\"> ~"), "<span title=\"~ ![x](y)\"> \\~");
    EXPECT_EQ(rewrittenAlone("a < b ~ c > d"), "a < b \\~ c > d");
    EXPECT_EQ(rewrittenAlone("<!-- ~ --> <?x ~?> </b ~>"), "<!-- ~ --> <?x ~?> </b ~>");
    EXPECT_EQ(rewrittenAlone("`` a ``` ~ `` ~"), "`` a ``` ~ `` \\~");
    EXPECT_EQ(rewrittenAlone("\\` ~ `"), "\\` \\~ `");
    EXPECT_EQ(rewrittenAlone("\\`` ~ ` ~"), "\\`` ~ ` \\~");
}

TEST(ContextNoteMarkdownParagraph, DateMarkersAreEscapedOutsideCode)
{
    std::vector<Markdown::ParagraphLine> lines {
        { 0, "", NoteCharacters("2024. 3. 5."), 4 },
        { 1, "- ", NoteCharacters("`1. 2. x`"), 2 },
    };
    EXPECT_THAT(Markdown::rewrittenParagraph(lines), ElementsAre(Pair(0, "2024\\. 3. 5."), Pair(1, "- `1. 2. x`")));
}

TEST(ContextNoteMarkdownParagraph, Masks)
{
    EXPECT_EQ(maskText(Markdown::codeSpanMask(NoteCharacters("a `b` ``c`d`` ```e"))), "..^^^.^^^^^^^.....");
    EXPECT_EQ(maskText(Markdown::codeSpanMask(NoteCharacters("\\``x` y`"))), "..^^^...");
    EXPECT_EQ(maskText(Markdown::urlWordMask(NoteCharacters("go http://x/~ www.y or www\u3000x://"))),
        "...^^^^^^^^^^.^^^^^........^^^^");
    EXPECT_EQ(
        maskText(Markdown::tagMask(NoteCharacters("a <b> <1> </c d> <!x> <?y> <e"))), "..^^^.....^^^^^^.^^^^.^^^^...");
}

TEST(ContextNoteMarkdownParagraph, EscapedPunctuationCoversAsciiPunctuationOnly)
{
    EXPECT_EQ(Markdown::escapedPunctuation(NoteCharacters("a!/:@[`{~ 9Z\u00BF\u3001")),
        "a\\!\\/\\:\\@\\[\\`\\{\\~ 9Z\u00BF\u3001");
    std::size_t punctuation = 0;
    for (char32_t character = 0; character < 0x80; ++character)
        punctuation += Markdown::isAsciiPunctuation(character) ? 1 : 0;
    EXPECT_EQ(punctuation, 32u);
}

TEST(ContextNoteMarkdownParagraph, CharactersAreUserPerceived)
{
    // A tilde or bracket with a combining mark on it is another character.
    EXPECT_EQ(rewrittenAlone("a ~\u0301 b"), "a ~\u0301 b");
    EXPECT_EQ(rewrittenAlone("\U0001F468\u200D\U0001F469 ~"), "\U0001F468\u200D\U0001F469 \\~");
}

// The image reading as described, scanning afresh from each "!".
std::size_t referenceImageEnd(const NoteCharacters& characters, std::size_t from)
{
    const std::size_t size = characters.size();
    const auto bracketEnd = [&](std::size_t open) -> std::optional<std::size_t> {
        int depth = 0;
        for (std::size_t index = open; index < size; ++index) {
            if (characters[index] == U'\\') {
                ++index;
            } else if (characters[index] == U'[') {
                ++depth;
            } else if (characters[index] == U']' && --depth == 0) {
                return index;
            }
        }
        return std::nullopt;
    };
    const auto description = bracketEnd(from + 1);
    if (!description)
        return from + 2;
    const std::size_t next = *description + 1;
    if (next == size)
        return next;
    if (characters[next] == U'[') {
        const auto reference = bracketEnd(next);
        return reference ? *reference + 1 : next;
    }
    if (characters[next] != U'(')
        return next;
    int depth = 0;
    bool insideAngle = false;
    for (std::size_t index = next; index < size; ++index) {
        const char32_t character = characters[index];
        if (character == U'\\') {
            ++index;
        } else if (character == U'<') {
            insideAngle = true;
        } else if (character == U'>') {
            insideAngle = false;
        } else if (!insideAngle && character == U'(') {
            ++depth;
        } else if (!insideAngle && character == U')' && --depth == 0) {
            return index + 1;
        }
    }
    return next;
}

// The code-span mask as described, searching afresh for each closing run.
std::vector<bool> referenceCodeSpanMask(const NoteCharacters& characters)
{
    struct BacktickRun {
        std::size_t start, length;
        bool escaped;
    };
    std::vector<BacktickRun> runs;
    for (std::size_t index = 0; index < characters.size();) {
        if (characters[index] != U'`') {
            ++index;
            continue;
        }
        std::size_t backslashes = 0;
        while (backslashes < index && characters[index - 1 - backslashes] == U'\\')
            ++backslashes;
        const std::size_t start = index;
        while (index < characters.size() && characters[index] == U'`')
            ++index;
        runs.push_back({ start, index - start, backslashes % 2 == 1 });
    }
    std::vector<bool> mask(characters.size(), false);
    for (std::size_t run = 0; run < runs.size();) {
        const std::size_t length = runs[run].length - (runs[run].escaped ? 1 : 0);
        std::size_t closing = run + 1;
        while (length > 0 && closing < runs.size() && runs[closing].length != length)
            ++closing;
        if (length == 0 || closing == runs.size()) {
            ++run;
            continue;
        }
        for (std::size_t index = runs[run].start + (runs[run].escaped ? 1 : 0);
             index < runs[closing].start + runs[closing].length; ++index)
            mask[index] = true;
        run = closing + 1;
    }
    return mask;
}

TEST(ContextNoteMarkdownParagraph, FastScansAgreeWithTheDescribedOnes)
{
    std::mt19937 random(20250610);
    const std::string alphabet = "![]()<>\\`a ";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = random() % 24;
        for (std::size_t index = 0; index < length; ++index)
            text += alphabet[random() % alphabet.size()];
        const NoteCharacters characters(text);
        ASSERT_EQ(Markdown::codeSpanMask(characters), referenceCodeSpanMask(characters)) << text;
        for (std::size_t index = 0; index + 1 < characters.size(); ++index) {
            if (characters[index] == U'!' && characters[index + 1] == U'[') {
                ASSERT_EQ(Markdown::imageEnd(characters, index), referenceImageEnd(characters, index))
                    << text << " @" << index;
            }
        }
    }
}

} // namespace
} // namespace quorvel
