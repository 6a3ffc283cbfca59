#include "Quorvel/Notes/ContextNoteRichText.hpp"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "Quorvel/Notes/ContextNoteCheckAttachment.hpp"
#include "Quorvel/Notes/ContextNoteTextBox.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {
namespace {

using Block = ContextNoteBlock;
using Spacing = ContextNoteBlock::Spacing;
using Style = ContextNoteTextBox::Style;

constexpr auto bold = static_cast<std::uint32_t>(InlineStyle::stronglyEmphasized);
constexpr auto italic = static_cast<std::uint32_t>(InlineStyle::emphasized);
constexpr auto code = static_cast<std::uint32_t>(InlineStyle::code);
constexpr auto struck = static_cast<std::uint32_t>(InlineStyle::strikethrough);

Block paragraph(const std::string& text, Spacing spacing = Spacing::none)
{
    return { .kind = Block::Paragraph {}, .text = NoteAttributedText(text), .spacing = spacing };
}

Block withKind(Block::Kind kind, const std::string& text, Spacing spacing = Spacing::none, bool quoted = false)
{
    return { .kind = kind, .text = NoteAttributedText(text), .isQuote = quoted, .spacing = spacing };
}

Block item(const std::string& text, int depth, std::optional<Block::Marker> marker,
    std::optional<std::string> widest = std::nullopt)
{
    return { .kind = Block::Paragraph {}, .text = NoteAttributedText(text), .depth = depth, .marker = marker,
        .spacing = Spacing::tight, .widestMarker = widest };
}

std::unique_ptr<QTextDocument> built(const std::vector<Block>& blocks, double width = 400)
{
    return ContextNoteRichText::document(blocks, width);
}

// The format of the character at `offset` in the block.
QTextCharFormat formatAt(const QTextBlock& block, int offset)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + offset + 1);
    return cursor.charFormat();
}

// Where the character at `offset` of the block's first line starts.
double xAt(const QTextBlock& block, int offset)
{
    return block.layout()->lineAt(0).cursorToX(offset);
}

TEST(ContextNoteRichTextTest, SpacingIsTheRoomAboveAParagraphOrItsBox)
{
    struct Case {
        Block::Kind above;
        Block::Kind kind;
        bool quoted;
        Spacing spacing;
        double gap;
    };
    const Case cases[] {
        { Block::Paragraph {}, Block::Paragraph {}, false, Spacing::regular, 6 },
        { Block::Paragraph {}, Block::Paragraph {}, false, Spacing::tight, 3 },
        { Block::Paragraph {}, Block::Paragraph {}, false, Spacing::none, 0 },
        { Block::Paragraph {}, Block::Code {}, false, Spacing::regular, 6 },
        { Block::Paragraph {}, Block::Paragraph {}, true, Spacing::tight, 3 },
        { Block::Paragraph {}, Block::Rule {}, false, Spacing::none, 0 },
        { Block::Code {}, Block::Paragraph {}, false, Spacing::regular, 6 },
        { Block::Code {}, Block::Code {}, false, Spacing::tight, 3 },
        { Block::Rule {}, Block::Heading { 2 }, false, Spacing::none, 0 },
    };
    for (const auto& c : cases) {
        const auto document = built({ withKind(c.above, "above"), withKind(c.kind, "below", c.spacing, c.quoted) });
        const QRectF top = ContextNoteRichText::boxArea(*document, document->findBlockByNumber(0));
        const QRectF bottom = ContextNoteRichText::boxArea(*document, document->findBlockByNumber(1));
        EXPECT_NEAR(bottom.top() - top.bottom(), c.gap, 0.01) << "spacing " << static_cast<int>(c.spacing);
        EXPECT_EQ(bottom.width(), 400);
    }
}

TEST(ContextNoteRichTextTest, BoxesReserveTheirPaddingAroundTheText)
{
    const auto document = built({ withKind(Block::Code {}, "let x = 1"), withKind(Block::Rule {}, ""),
        withKind(Block::Paragraph {}, "said", Spacing::none, true) });
    struct Expected {
        Style style;
        double left, top, bottom;
    };
    const Expected expected[] { { Style::code, 8, 6, 6 }, { Style::rule, 0, 4, 4 }, { Style::quote, 10, 0, 0 } };
    for (int index = 0; index < 3; ++index) {
        const QTextBlock block = document->findBlockByNumber(index);
        const auto box = ContextNoteTextBox::of(block.blockFormat());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->style, expected[index].style);
        const QRectF lines = document->documentLayout()->blockBoundingRect(block);
        const QRectF area = ContextNoteRichText::boxArea(*document, block);
        EXPECT_NEAR(lines.top() - area.top(), expected[index].top, 0.01);
        EXPECT_NEAR(area.bottom() - lines.bottom(), expected[index].bottom, 0.01);
        EXPECT_NEAR(xAt(block, 0), expected[index].left, 0.01);
    }
    // The rule holds one line of a 4-point font.
    const QTextBlock rule = document->findBlockByNumber(1);
    EXPECT_EQ(rule.text(), QString(QChar::Nbsp));
    EXPECT_EQ(formatAt(rule, 0).font().pixelSize(), 4);
}

TEST(ContextNoteRichTextTest, ListMarkersSitInAColumnAndTextLinesUp)
{
    const double size = ContextNoteRichText::baseSize();
    const QFontMetricsF digits(ContextNoteRichText::monospacedDigitFont(size));
    const double wide = std::ceil(digits.horizontalAdvance("1000000.")) + 6;
    ASSERT_GT(wide, 18);
    EXPECT_EQ(ContextNoteRichText::markerColumnWidth(std::nullopt, size), 18);
    ASSERT_LE(digits.horizontalAdvance("1"), 12);
    EXPECT_EQ(ContextNoteRichText::markerColumnWidth("1", size), 18); // narrow markers keep the minimum
    EXPECT_EQ(ContextNoteRichText::markerColumnWidth("1000000.", size), wide);

    struct Case {
        Block block;
        double markerX;
        double textX;
    };
    const Case cases[] {
        { item("one", 1, Block::Bullet {}), 0, 18 },
        { item("two", 2, Block::Bullet {}), 16, 34 },
        { item("three", 3, Block::Bullet {}), 32, 50 },
        { item("short", 1, Block::Number { 7 }, "1000000."), 0, wide },
        { item("long", 1, Block::Number { 1000000 }, "1000000."), 0, wide },
    };
    for (const auto& c : cases) {
        const auto document = built({ c.block });
        const QTextBlock block = document->firstBlock();
        const int tab = static_cast<int>(block.text().indexOf('\t'));
        ASSERT_GT(tab, 0);
        EXPECT_NEAR(xAt(block, 0), c.markerX, 0.01) << block.text().toStdString();
        EXPECT_NEAR(xAt(block, tab + 1), c.textX, 0.01) << block.text().toStdString();
    }

    // Wrapped lines and a paragraph of the item without a marker line up with the text.
    const auto document = built({ item(std::string(30, 'w') + " " + std::string(30, 'w'), 2, Block::Bullet {}),
                                      item("more", 2, std::nullopt) },
        300);
    const QTextBlock wrapped = document->firstBlock();
    ASSERT_GE(wrapped.layout()->lineCount(), 2);
    EXPECT_NEAR(wrapped.layout()->lineAt(1).x(), 34, 0.01);
    EXPECT_NEAR(xAt(document->findBlockByNumber(1), 0), 34, 0.01);
}

TEST(ContextNoteRichTextTest, MarkersByKindAndDepth)
{
    const auto document = built({ item("a", 1, Block::Bullet {}), item("b", 2, Block::Bullet {}),
        item("c", 3, Block::Bullet {}), item("d", 1, Block::Number { 12 }, "12."), item("e", 0, Block::Bullet {}),
        item("f", 1, Block::Task { true }), item("g", 1, Block::Task { false }) });
    const QStringList texts { "•\ta", "◦\tb", "◦\tc", "12.\td", "e" };
    for (int index = 0; index < texts.size(); ++index)
        EXPECT_EQ(document->findBlockByNumber(index).text(), texts[index]) << index;
    EXPECT_EQ(formatAt(document->firstBlock(), 0).foreground().color(), QtTheme::color(ColorToken::secondaryLabel));
    for (const auto& [index, checked] : { std::pair { 5, true }, std::pair { 6, false } }) {
        const QTextBlock task = document->findBlockByNumber(index);
        EXPECT_EQ(task.text().at(0), QChar::ObjectReplacementCharacter);
        EXPECT_EQ(ContextNoteCheckAttachment::checkedState(formatAt(task, 0)), checked);
    }
}

TEST(ContextNoteRichTextTest, InlineStylesAndHeadings)
{
    NoteAttributedText styled;
    styled.append("plain ");
    styled.append("strong", bold);
    styled.append("leaning", italic);
    styled.append("gone", struck);
    styled.append("span", code);
    styled.append("site", 0, "https://example.com/a");
    const auto document = built({ withKind(Block::Heading { 1 }, "Title"), withKind(Block::Heading { 3 }, "Title"),
        { .kind = Block::Heading { 2 }, .text = styled }, { .kind = Block::Paragraph {}, .text = styled } });

    EXPECT_EQ(formatAt(document->findBlockByNumber(0), 0), formatAt(document->findBlockByNumber(1), 0));
    const QTextBlock heading = document->findBlockByNumber(2);
    const QTextBlock body = document->findBlockByNumber(3);
    const auto font = [](const QTextBlock& block, int offset) { return formatAt(block, offset).font(); };
    EXPECT_EQ(font(heading, 0).weight(), QFont::DemiBold);
    EXPECT_EQ(font(heading, 6).weight(), QFont::DemiBold); // strong in a heading stays semibold
    EXPECT_EQ(font(heading, 12).weight(), QFont::DemiBold);
    EXPECT_TRUE(font(heading, 12).italic());
    EXPECT_EQ(font(body, 0).weight(), QFont::Normal);
    EXPECT_EQ(font(body, 6).weight(), QFont::DemiBold);
    EXPECT_TRUE(font(body, 12).italic());
    EXPECT_TRUE(font(body, 19).strikeOut());
    EXPECT_EQ(font(body, 0).pixelSize(), ContextNoteRichText::baseSize());

    const QTextCharFormat span = formatAt(body, 23);
    EXPECT_EQ(span.font().family(), ContextNoteRichText::monospacedFont(13).family());
    EXPECT_NE(span.font().family(), font(body, 0).family());
    EXPECT_EQ(span.background().color(), ContextNoteRichText::codeSpanBackground());
    const QTextCharFormat link = formatAt(body, 27);
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), "https://example.com/a");
    EXPECT_EQ(link.foreground().color(), QtTheme::color(ColorToken::accent));
    EXPECT_EQ(formatAt(body, 0).foreground().color(), QtTheme::color(ColorToken::label));
}

TEST(ContextNoteRichTextTest, CodeBlocksAndQuotes)
{
    NoteAttributedText codeText;
    codeText.append("x = `y`", code);
    const auto document = built({ { .kind = Block::Code {}, .text = codeText, .isQuote = true },
                                      withKind(Block::Paragraph {}, "quoted", Spacing::regular, true),
                                      withKind(Block::Code {}, std::string(300, 'x'), Spacing::regular) },
        200);
    const QTextBlock quotedCode = document->findBlockByNumber(0);
    EXPECT_EQ(ContextNoteTextBox::of(quotedCode.blockFormat())->style, Style::code);
    const QTextCharFormat inCode = formatAt(quotedCode, 0);
    EXPECT_EQ(inCode.foreground().color(), QtTheme::color(ColorToken::secondaryLabel));
    EXPECT_EQ(inCode.font().family(), ContextNoteRichText::monospacedFont(13).family());
    EXPECT_FALSE(inCode.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(ContextNoteTextBox::of(document->findBlockByNumber(1).blockFormat())->style, Style::quote);

    // A long line wraps inside the box; nothing is wider than the text width.
    const QTextBlock longLine = document->findBlockByNumber(2);
    EXPECT_GT(longLine.layout()->lineCount(), 5);
    EXPECT_LE(document->idealWidth(), 200);
}

TEST(ContextNoteRichTextTest, BlocksBecomeParagraphsWithoutATrailingLineFeed)
{
    EXPECT_TRUE(built({})->isEmpty());

    const auto one = built({ paragraph("first line\nsecond line") });
    EXPECT_EQ(one->blockCount(), 1);
    EXPECT_EQ(one->toRawText(), QString("first line") + QChar::LineSeparator + "second line");

    const auto three = built({ paragraph("a"), paragraph("b", Spacing::regular), withKind(Block::Code {}, "c") });
    EXPECT_EQ(three->blockCount(), 3);
    EXPECT_EQ(three->toRawText(), QString("a") + QChar::ParagraphSeparator + "b" + QChar::ParagraphSeparator + "c");
}

TEST(ContextNoteRichTextTest, MarkupInANoteStaysItsCharacters)
{
    const std::string text = "<b>x</b> <img src=\"file:///etc/passwd\">";
    const auto document = built(ContextNoteMarkdown::blocks(text));
    EXPECT_EQ(document->toPlainText().toStdString(), text);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            EXPECT_FALSE(fragment.fragment().charFormat().isImageFormat());
    }
}

} // namespace
} // namespace quorvel
