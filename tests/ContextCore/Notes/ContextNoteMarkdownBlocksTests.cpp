#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {

void PrintTo(const NoteAttributedText::Run& run, std::ostream* out)
{
    *out << '"' << run.text << "\" styles " << run.styles;
    if (run.link)
        *out << " link " << *run.link;
}

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
namespace Markdown = ContextNoteMarkdown;

constexpr auto code = static_cast<std::uint32_t>(InlineStyle::code);
constexpr auto emphasized = static_cast<std::uint32_t>(InlineStyle::emphasized);
constexpr auto strong = static_cast<std::uint32_t>(InlineStyle::stronglyEmphasized);
constexpr auto struckThrough = static_cast<std::uint32_t>(InlineStyle::strikethrough);

// A block in one line: kind, depth, marker, quote, spacing, widest marker, then its text.
std::string describe(const ContextNoteBlock& block)
{
    std::string text;
    if (const auto* heading = std::get_if<ContextNoteBlock::Heading>(&block.kind))
        text = "h" + std::to_string(heading->level);
    else if (std::holds_alternative<ContextNoteBlock::Paragraph>(block.kind))
        text = "p";
    else if (std::holds_alternative<ContextNoteBlock::Code>(block.kind))
        text = "code";
    else
        text = "rule";
    if (block.depth > 0)
        text += " d" + std::to_string(block.depth);
    if (block.marker) {
        if (const auto* number = std::get_if<ContextNoteBlock::Number>(&*block.marker))
            text += " " + std::to_string(number->ordinal) + ".";
        else if (const auto* task = std::get_if<ContextNoteBlock::Task>(&*block.marker))
            text += task->checked ? " [x]" : " [ ]";
        else
            text += " •";
    }
    if (block.isQuote)
        text += " >";
    static const char* const spacings[] = { " none", " tight", " regular" };
    text += spacings[static_cast<int>(block.spacing)];
    if (block.widestMarker)
        text += " w" + *block.widestMarker;
    return text + ": " + block.text.string();
}

std::vector<std::string> described(std::string_view note)
{
    std::vector<std::string> lines;
    for (const ContextNoteBlock& block : Markdown::blocks(note))
        lines.push_back(describe(block));
    return lines;
}

using TextRun = NoteAttributedText::Run;

std::vector<TextRun> runsOfOnlyBlock(std::string_view note)
{
    const auto blocks = Markdown::blocks(note);
    EXPECT_EQ(blocks.size(), 1u) << note;
    return blocks.empty() ? std::vector<TextRun> {} : blocks.front().text.runs();
}

TEST(ContextNoteMarkdownBlocks, EmptyTextHasNoBlocksAndIsNotPlain)
{
    EXPECT_THAT(Markdown::blocks(""), IsEmpty());
    EXPECT_FALSE(Markdown::isPlain({}, ""));
    EXPECT_FALSE(Markdown::isPlain(""));
}

TEST(ContextNoteMarkdownBlocks, PlainTextStaysPlain)
{
    EXPECT_THAT(described("first line\nsecond line"), ElementsAre("p none: first line\nsecond line"));
    EXPECT_TRUE(Markdown::isPlain("first line\nsecond line"));
    EXPECT_THAT(described("one\n\n\n\ntwo"), ElementsAre("p none: one", "p regular: two"));
    EXPECT_TRUE(Markdown::isPlain("one\n\n\n\ntwo"));
    EXPECT_TRUE(Markdown::isPlain("one\r\ntwo\r\n\r\nthree"));
    EXPECT_TRUE(Markdown::isPlain("한국어 메모 ~ 끝"));

    for (const char* formatted : { "hard  \nbreak", "  leading spaces", "an *emphasis*", "a [link](https://a.example)",
             "`code`", "# heading", "- item", "> quote" })
        EXPECT_FALSE(Markdown::isPlain(formatted)) << formatted;
}

TEST(ContextNoteMarkdownBlocks, InlineStylesAndBreaks)
{
    EXPECT_THAT(runsOfOnlyBlock("a *b* **c** `d` ~~e~~"),
        ElementsAre(TextRun { "a ", 0 }, TextRun { "b", emphasized }, TextRun { " ", 0 }, TextRun { "c", strong },
            TextRun { " ", 0 }, TextRun { "d", code }, TextRun { " ", 0 }, TextRun { "e", struckThrough }));
    // Line breaks inside a block become plain line feeds, without the styles around them.
    EXPECT_THAT(runsOfOnlyBlock("*one\ntwo*"),
        ElementsAre(TextRun { "one", emphasized }, TextRun { "\n", 0 }, TextRun { "two", emphasized }));
    EXPECT_THAT(runsOfOnlyBlock("hard\\\nbreak  \nend"), ElementsAre(TextRun { "hard\nbreak\nend", 0 }));
}

TEST(ContextNoteMarkdownBlocks, LinksKeepTheirTargetOnlyForWebAndMail)
{
    EXPECT_THAT(runsOfOnlyBlock("[site](https://quorvel.example/a?b=c) [mail](mailto:me@example.com)"),
        ElementsAre(TextRun { "site", 0, "https://quorvel.example/a?b=c" }, TextRun { " ", 0 },
            TextRun { "mail", 0, "mailto:me@example.com" }));
    EXPECT_THAT(
        runsOfOnlyBlock("[Loud](HTTPS://EXAMPLE.COM)"), ElementsAre(TextRun { "Loud", 0, "HTTPS://EXAMPLE.COM" }));
    EXPECT_THAT(runsOfOnlyBlock("<https://auto.example>"),
        ElementsAre(TextRun { "https://auto.example", 0, "https://auto.example" }));
    for (const char* lost : { "[file](file:///etc/passwd)", "[js](javascript:alert(1))", "[relative](notes/today)",
             "[data](data:text/html,hi)" })
        EXPECT_THAT(runsOfOnlyBlock(lost), ElementsAre(testing::Field(&TextRun::link, std::nullopt))) << lost;
    // A destination in angle brackets may hold what a URL cannot.
    EXPECT_THAT(runsOfOnlyBlock("[spaced](<https://a.example/x y>)"),
        ElementsAre(TextRun { "spaced", 0, "https://a.example/x%20y" }));
}

TEST(ContextNoteMarkdownBlocks, RawHtmlStaysLiteralText)
{
    EXPECT_THAT(runsOfOnlyBlock("a <b onclick=\"x()\">bold</b>"),
        ElementsAre(TextRun { "a ", 0 },
            TextRun { "<b onclick=\"x()\">", static_cast<std::uint32_t>(InlineStyle::inlineHTML) },
            TextRun { "bold", 0 }, TextRun { "</b>", static_cast<std::uint32_t>(InlineStyle::inlineHTML) }));
    EXPECT_THAT(described("<script>alert(1)</script>\n\nafter"),
        ElementsAre("p none: <script>alert(1)</script>", "p regular: after"));
    EXPECT_FALSE(Markdown::isPlain("<div>x</div>"));
}

TEST(ContextNoteMarkdownBlocks, HeadingsCodeAndRules)
{
    EXPECT_THAT(described("# One\nbody\n\n### Three\nSetext\n---\n***\n```swift\nlet x = 1\n\n```\n    indented ~\n"),
        ElementsAre("h1 none: One", "p tight: body", "h3 regular: Three", "h2 tight: Setext",
            "rule tight: ", "code regular: let x = 1", "code regular: indented ~"));
    const auto fenced = Markdown::blocks("```\n*not emphasis*\n```");
    ASSERT_EQ(fenced.size(), 1u);
    EXPECT_THAT(fenced.front().text.runs(), ElementsAre(TextRun { "*not emphasis*", 0 }));
}

TEST(ContextNoteMarkdownBlocks, TasksAreBulletItemsStartingWithABox)
{
    EXPECT_THAT(described("- [ ] open\n- [x] done\n- [X] also done"),
        ElementsAre("p d1 [ ] none: open", "p d1 [x] tight: done", "p d1 [x] tight: also done"));
    EXPECT_THAT(described("* [x] star"), ElementsAre("p d1 [x] none: star"));
    EXPECT_THAT(described("+ [X] plus"), ElementsAre("p d1 [x] none: plus"));
    EXPECT_THAT(described("- [ ]"), ElementsAre("p d1 • none: [ ]"));
    EXPECT_THAT(described("- [ ]x"), ElementsAre("p d1 • none: [ ]x"));
    EXPECT_THAT(described("1. [ ] numbered"), ElementsAre("p d1 1. none w1.: [ ] numbered"));
    EXPECT_THAT(described("- `[ ] code`"), ElementsAre("p d1 • none: [ ] code"));
    // The box is read from the characters: a space with a combining mark on it is not a space.
    EXPECT_THAT(described("- [ ] \u0301x"), ElementsAre("p d1 • none: [ ] \u0301x"));
}

TEST(ContextNoteMarkdownBlocks, ListItemsCarryTheirMarkerOnTheFirstBlockOnly)
{
    EXPECT_THAT(described("- - inner"), ElementsAre("p d1 • none: ", "p d2 • tight: inner"));
    EXPECT_THAT(described("- first\n\n  second\n- next"),
        ElementsAre("p d1 • none: first", "p d1 tight: second", "p d1 • tight: next"));
    EXPECT_THAT(described("1. a\n   ```\n   code\n   ```\n   > quoted"),
        ElementsAre("p d1 1. none w1.: a", "code d1 tight w1.: code", "p d1 > tight w1.: quoted"));
    EXPECT_THAT(described("- \n- b"), ElementsAre("p d1 • none: ", "p d1 • tight: b"));
}

TEST(ContextNoteMarkdownBlocks, WidestMarkerBelongsToEveryBlockOfItsOrderedList)
{
    EXPECT_THAT(described("9. nine\n10. ten\n\n    more\n\n    - inner\n11. eleven"),
        ElementsAre("p d1 9. none w10.: nine", "p d1 10. tight w10.: ten", "p d1 tight w10.: more",
            "p d2 • tight: inner", "p d1 11. tight w10.: eleven"));
    EXPECT_THAT(described("0. zero\n1. one"), ElementsAre("p d1 0. none w0.: zero", "p d1 1. tight w0.: one"));
}

TEST(ContextNoteMarkdownBlocks, SpacingFollowsHeadingsAndLists)
{
    EXPECT_THAT(described("# Title\nafter heading\n\nnext paragraph\n\n- a\n- b\n\nafter list\n> quote"),
        ElementsAre("h1 none: Title", "p tight: after heading", "p regular: next paragraph", "p d1 • regular: a",
            "p d1 • tight: b", "p regular: after list", "p > regular: quote"));
    EXPECT_THAT(described("- a\n\n1. b"), ElementsAre("p d1 • none: a", "p d1 1. regular w1.: b"));
}

TEST(ContextNoteMarkdownBlocks, QuotesMarkEveryBlockInside)
{
    EXPECT_THAT(described("> # Head\n> text\n>\n> ```\n> code\n> ```\n> > deeper\n\nout"),
        ElementsAre(
            "h1 > none: Head", "p > tight: text", "code > regular: code", "p > regular: deeper", "p regular: out"));
}

TEST(ContextNoteMarkdownBlocks, ConstructsTheAppDoesNotRenderStayLiteral)
{
    EXPECT_THAT(described("| a | b |\n|---|:-:|\n| 1 | 2 |"), ElementsAre("p none: | a | b |\n|---|:-:|\n| 1 | 2 |"));
    EXPECT_THAT(described("see ![chart](https://x.example/c.png \"t\") now"),
        ElementsAre("p none: see ![chart](https://x.example/c.png \"t\") now"));
    EXPECT_THAT(described("about ~3 hours, ~~struck~~"), ElementsAre("p none: about ~3 hours, struck"));
    EXPECT_THAT(described("2024. 3. 5. meeting"), ElementsAre("p none: 2024. 3. 5. meeting"));
    EXPECT_THAT(described("2024) 3) review"), ElementsAre("p none: 2024) 3) review"));
}

TEST(ContextNoteMarkdownBlocks, CarriageReturnLineFeedsParseLikeLineFeeds)
{
    const std::string unix = "# A\n- b\n- [x] c\n\n```\nd\n```\ne\nf";
    std::string windows;
    for (const char character : unix)
        windows += character == '\n' ? std::string("\r\n") : std::string(1, character);
    EXPECT_EQ(described(windows), described(unix));
    // A lone carriage return ends a line for the parser as well.
    EXPECT_THAT(described("one\r> two"), ElementsAre("p none: one", "p > regular: two"));
}

TEST(ContextNoteMarkdownBlocks, IdentitiesAreUniqueAndAnonymousOnesCountDown)
{
    const auto blocks = Markdown::blocks("- \n- \n- - x\n\n# h\n\npara\n\n```\nc\n```");
    std::set<std::int64_t> ids;
    for (const ContextNoteBlock& block : blocks)
        EXPECT_TRUE(ids.insert(block.id).second) << describe(block);
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].id, -1);
    EXPECT_EQ(blocks[1].id, -2);
}

TEST(ContextNoteMarkdownBlocks, VeryLongTextsAreOnePlainParagraph)
{
    std::string text = "# not a heading\r\n";
    text += std::string(Markdown::maxParsedLength, '*');
    const auto blocks = Markdown::blocks(text);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].id, 0);
    EXPECT_EQ(describe(blocks[0]), "p none: # not a heading\n" + std::string(Markdown::maxParsedLength, '*'));
}

TEST(ContextNoteMarkdownBlocks, NestingDeeperThanTheLimitStaysLiteral)
{
    const std::size_t extra = 5;
    std::string quotes;
    for (std::size_t level = 0; level < Markdown::maxNestingDepth + extra; ++level)
        quotes += "> ";
    const auto quoted = Markdown::blocks(quotes + "deep");
    ASSERT_EQ(quoted.size(), 1u);
    EXPECT_TRUE(quoted[0].isQuote);
    EXPECT_EQ(quoted[0].text.string(), "> > > > > deep");

    std::string items;
    for (std::size_t level = 0; level < Markdown::maxNestingDepth + extra; ++level)
        items += "- ";
    const auto listed = Markdown::blocks(items + "deep");
    ASSERT_EQ(listed.size(), Markdown::maxNestingDepth);
    EXPECT_EQ(listed.back().depth, static_cast<int>(Markdown::maxNestingDepth));
    EXPECT_EQ(listed.back().text.string(), "- - - - - deep");
}

TEST(ContextNoteMarkdownBlocks, BlocksLongerThanTheLimitStayLiteral)
{
    std::string paragraph;
    while (paragraph.size() <= 2 * Markdown::maxInlineBlockLength)
        paragraph += "*a* [b](https://b.example) `c`\n";
    paragraph.pop_back();
    EXPECT_THAT(runsOfOnlyBlock(paragraph), ElementsAre(TextRun { paragraph, 0 }));
    EXPECT_THAT(runsOfOnlyBlock("*a* [b](https://b.example)"), testing::SizeIs(3));

    const std::string html = "<div>\n" + paragraph + "\n</div>";
    EXPECT_THAT(runsOfOnlyBlock(html), ElementsAre(TextRun { html, 0 }));
}

TEST(ContextNoteMarkdownBlocks, CleanedInlineTurnsBreaksIntoLineFeedsAndDropsForeignLinks)
{
    NoteAttributedText text;
    text.append("a", emphasized);
    text.append(" ", emphasized | static_cast<std::uint32_t>(InlineStyle::softBreak));
    text.append("b", emphasized);
    text.append("\n", static_cast<std::uint32_t>(InlineStyle::lineBreak));
    text.append("web", 0, "http://a.example");
    text.append("ftp", 0, "ftp://a.example");
    text.append("none", 0, "");
    EXPECT_THAT(Markdown::cleanedInline(text).runs(),
        ElementsAre(TextRun { "a", emphasized }, TextRun { "\n", 0 }, TextRun { "b", emphasized }, TextRun { "\n", 0 },
            TextRun { "web", 0, "http://a.example" }, TextRun { "ftpnone", 0 }));
}

TEST(ContextNoteMarkdownBlocks, TrimmingTrailingNewlines)
{
    EXPECT_EQ(Markdown::trimmingTrailingNewlines("code\n\n\n"), "code");
    EXPECT_EQ(Markdown::trimmingTrailingNewlines("\n"), "");
    EXPECT_EQ(Markdown::trimmingTrailingNewlines("a\nb"), "a\nb");
    EXPECT_EQ(Markdown::trimmingTrailingNewlines("crlf\r\n"), "crlf\r\n");
}

} // namespace
} // namespace quorvel
