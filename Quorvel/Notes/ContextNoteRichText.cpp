#include "Quorvel/Notes/ContextNoteRichText.hpp"

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <variant>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "Quorvel/Notes/ContextNoteCheckAttachment.hpp"
#include "Quorvel/Notes/ContextNoteTextBox.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel::ContextNoteRichText {

namespace {

QString qString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

double spacing(ContextNoteBlock::Spacing spacing)
{
    switch (spacing) {
    case ContextNoteBlock::Spacing::none:
        return 0;
    case ContextNoteBlock::Spacing::tight:
        return 3;
    case ContextNoteBlock::Spacing::regular:
        return 6;
    }
    return 0;
}

QTextCharFormat fontFormat(const QFont& font)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    return format;
}

QTextCharFormat plainFormat(const QFont& font, const QColor& color)
{
    QTextCharFormat format = fontFormat(font);
    format.setForeground(color);
    return format;
}

// The box a block gets: code and rules their own (inside a quote too), other quoted blocks the
// quote bar.
std::optional<ContextNoteTextBox::Style> boxStyle(const ContextNoteBlock& block)
{
    if (std::holds_alternative<ContextNoteBlock::Code>(block.kind))
        return ContextNoteTextBox::Style::code;
    if (std::holds_alternative<ContextNoteBlock::Rule>(block.kind))
        return ContextNoteTextBox::Style::rule;
    if (block.isQuote)
        return ContextNoteTextBox::Style::quote;
    return std::nullopt;
}

// The character formats of one note's text at its size. Putting a whole font on a format is the
// dearest step of building the text, so it is done once for each font; a style's format is a
// copy of its font's with the weight, slant, strike and colour set (the same format as putting
// the style's own font on it), made once for the runs of that style.
class CharFormats {
public:
    enum class Font { system, monospaced, digits };

    explicit CharFormats(double size)
        : fonts_ { fontFormat(systemFont(size)), fontFormat(monospacedFont(size)),
            fontFormat(monospacedDigitFont(size)) }
    {
    }

    const QTextCharFormat& plain(const QColor& color, Font font = Font::system)
    {
        return styled(font, QFont::Normal, false, false, color);
    }

    const QTextCharFormat& styled(Font font, QFont::Weight weight, bool italic, bool strikeOut, const QColor& color)
    {
        const Style style { font, weight, italic, strikeOut, color.rgba64() };
        auto found = styles_.find(style);
        if (found == styles_.end()) {
            QTextCharFormat format = fonts_[static_cast<std::size_t>(font)];
            format.setFontWeight(weight);
            format.setFontItalic(italic);
            format.setFontStrikeOut(strikeOut);
            format.setForeground(color);
            found = styles_.emplace(style, std::move(format)).first;
        }
        return found->second;
    }

private:
    using Style = std::tuple<Font, QFont::Weight, bool, bool, quint64>;

    std::array<QTextCharFormat, 3> fonts_;
    std::map<Style, QTextCharFormat> styles_;
};

// Inserts a list marker: "n." in fixed-width digits, "•" at depth 1 and "◦" deeper, or a task box.
void insertMarker(QTextCursor& cursor, const ContextNoteBlock::Marker& marker, int depth, CharFormats& formats)
{
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    if (const auto* number = std::get_if<ContextNoteBlock::Number>(&marker)) {
        cursor.insertText(
            QString::number(number->ordinal) + QLatin1Char('.'), formats.plain(secondary, CharFormats::Font::digits));
    } else if (std::holds_alternative<ContextNoteBlock::Bullet>(marker)) {
        cursor.insertText(depth == 1 ? QString(QChar(0x2022)) : QString(QChar(0x25E6)), formats.plain(secondary));
    } else if (const auto* task = std::get_if<ContextNoteBlock::Task>(&marker)) {
        QTextCharFormat format = ContextNoteCheckAttachment::format(task->checked);
        format.merge(formats.plain(secondary));
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
}

// Inserts a block's words with their inline styles: strong text semibold, emphasis italic,
// strikethrough, code monospaced (and tinted outside code blocks), links; line breaks inside a
// block become line separators.
void insertInline(QTextCursor& cursor, const NoteAttributedText& text, const QColor& color, bool monospaced,
    QFont::Weight weight, CharFormats& formats)
{
    for (const auto& run : text.runs()) {
        const bool code = run.has(InlineStyle::code);
        const QFont::Weight runWeight = run.has(InlineStyle::stronglyEmphasized) ? QFont::DemiBold : weight;
        const QTextCharFormat& style
            = formats.styled(monospaced || code ? CharFormats::Font::monospaced : CharFormats::Font::system, runWeight,
                run.has(InlineStyle::emphasized), run.has(InlineStyle::strikethrough), color);
        QString characters = qString(run.text);
        characters.replace(QLatin1Char('\n'), QChar::LineSeparator);
        if (!(code && !monospaced) && !run.link) {
            cursor.insertText(characters, style);
            continue;
        }
        QTextCharFormat format = style;
        if (code && !monospaced)
            format.setBackground(codeSpanBackground());
        if (run.link) {
            format.setAnchor(true);
            format.setAnchorHref(qString(*run.link));
            format.setForeground(QtTheme::color(ColorToken::accent));
        }
        cursor.insertText(characters, format);
    }
}

} // namespace

double baseSize()
{
    return QtFonts::font(TextStyle::body).pixelSize();
}

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QtFonts::font(TextStyle::body);
    font.setPixelSize(static_cast<int>(std::lround(size)));
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(static_cast<int>(std::lround(size)));
    font.setWeight(weight);
    return font;
}

QFont monospacedDigitFont(double size)
{
    // The desktop's sans fonts set digits at one width already.
    return systemFont(size);
}

QColor codeSpanBackground()
{
    return QtTheme::appearance() == Appearance::dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 18);
}

std::unique_ptr<QTextDocument> document(const std::vector<ContextNoteBlock>& blocks, double width)
{
    // Its layout (which the task boxes' handler makes) and its width come first, so that the
    // text is laid out once, as the insertions end: a layout made for text already there lays it
    // out at once, unwrapped, and a new width lays it out again.
    auto made = std::make_unique<QTextDocument>();
    prepare(*made);
    made->setTextWidth(width);
    insertBlocks(*made, blocks);
    return made;
}

void prepare(QTextDocument& document)
{
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(systemFont(baseSize()));
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    ContextNoteCheckAttachment::install(document);
}

void fill(QTextDocument& document, const std::vector<ContextNoteBlock>& blocks)
{
    document.clear();
    prepare(document);
    insertBlocks(document, blocks);
}

double markerColumnWidth(const std::optional<std::string>& widestMarker, double size)
{
    if (!widestMarker)
        return minimumMarkerColumn;
    const QFontMetricsF metrics(monospacedDigitFont(size));
    return std::max(minimumMarkerColumn, std::ceil(metrics.horizontalAdvance(qString(*widestMarker))) + 6);
}

void insertBlocks(QTextDocument& document, const std::vector<ContextNoteBlock>& blocks)
{
    const double size = baseSize();
    CharFormats formats(size);
    const QTextCharFormat separator = formats.plain(QtTheme::color(ColorToken::label));
    // The items of a list share their widest marker: its width is measured once a list.
    std::optional<std::pair<std::optional<std::string>, double>> markerColumn;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Qt collapses a paragraph's top margin with the bottom margin above it, so the room below a
    // box is carried into the top margin of the next paragraph instead.
    double carried = 0;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const ContextNoteBlock& block = blocks[index];
        const double above = spacing(block.spacing);
        QTextBlockFormat format;
        const bool hasMarker = block.marker.has_value() && block.depth >= 1;
        if (block.depth >= 1) {
            const double step = (block.depth - 1) * nestingStep;
            if (!markerColumn || markerColumn->first != block.widestMarker)
                markerColumn.emplace(block.widestMarker, markerColumnWidth(block.widestMarker, size));
            const double column = markerColumn->second;
            const double indent = column + step;
            // The marker starts at the step, every line's text at the indent. Qt measures tab
            // stops from where the line starts, so the stop lies one marker column on.
            format.setLeftMargin(indent);
            format.setTextIndent(hasMarker ? step - indent : 0);
            format.setTabPositions({ QTextOption::Tab(column, QTextOption::LeftTab) });
        }
        const auto style = boxStyle(block);
        if (style) {
            const ContextNoteTextBox box { *style, above };
            box.applyTo(format, carried);
            carried = box.padding().bottom;
        } else {
            format.setTopMargin(carried + above);
            carried = 0;
        }
        if (index + 1 == blocks.size())
            format.setBottomMargin(carried);
        if (index == 0) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(separator);
        } else {
            cursor.insertBlock(format, separator);
        }

        if (hasMarker) {
            insertMarker(cursor, *block.marker, block.depth, formats);
            cursor.insertText(QStringLiteral("\t"), separator);
        }
        const QColor color = QtTheme::color(block.isQuote ? ColorToken::secondaryLabel : ColorToken::label);
        if (std::holds_alternative<ContextNoteBlock::Heading>(block.kind)) {
            insertInline(cursor, block.text, color, false, QFont::DemiBold, formats);
        } else if (std::holds_alternative<ContextNoteBlock::Paragraph>(block.kind)) {
            insertInline(cursor, block.text, color, false, QFont::Normal, formats);
        } else if (std::holds_alternative<ContextNoteBlock::Code>(block.kind)) {
            insertInline(cursor, block.text, color, true, QFont::Normal, formats);
        } else {
            cursor.insertText(QString(QChar::Nbsp), plainFormat(systemFont(4), color));
        }
    }
    cursor.endEditBlock();
}

QRectF boxArea(const QTextDocument& document, const QTextBlock& block)
{
    const QRectF lines = document.documentLayout()->blockBoundingRect(block);
    const double width
        = document.textWidth() >= 0 ? document.textWidth() : document.documentLayout()->documentSize().width();
    const auto box = ContextNoteTextBox::of(block.blockFormat());
    const auto room = box ? box->padding() : ContextNoteTextBox::Padding {};
    const double top = lines.top() - room.top;
    const double bottom = lines.bottom() + room.bottom;
    return { 0, top, width, bottom - top };
}

} // namespace quorvel::ContextNoteRichText
