#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>

#include "ContextCore/Notes/ContextNoteBlock.hpp"

class QRectF;
class QTextBlock;
class QTextDocument;

namespace quorvel {

// The styled text of a note: one paragraph per display block, built through a text cursor (never
// from HTML or Markdown, so markup in a note stays the characters it is). Fonts, colours, block
// spacing, list indents and markers, task boxes, links and inline code are decided here; the
// boxes of code blocks, quotes and rules are marked on their paragraphs and painted by the view.
namespace ContextNoteRichText {

inline constexpr double minimumMarkerColumn = 18;
inline constexpr double nestingStep = 16;

// The point size of body text, which every note uses.
double baseSize();

// A new document holding the blocks, prepared as below and laid out at the width.
std::unique_ptr<QTextDocument> document(const std::vector<ContextNoteBlock>& blocks, double width);
// Readies a document (or a copy of one) for note text: no margin, word wrapping (inside a word
// only when the word is wider than the line), task boxes drawable.
void prepare(QTextDocument& document);
// Replaces a document's content with the blocks.
void fill(QTextDocument& document, const std::vector<ContextNoteBlock>& blocks);
// Inserts the blocks' paragraphs into an empty document.
void insertBlocks(QTextDocument& document, const std::vector<ContextNoteBlock>& blocks);

// The width of a list's marker column: 18 points, or the widest marker's width in the
// fixed-digit font rounded up plus 6 when that is more.
double markerColumnWidth(const std::optional<std::string>& widestMarker, double size);
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
QFont monospacedFont(double size, QFont::Weight weight = QFont::Normal);
QFont monospacedDigitFont(double size);
// The tint behind inline code, for the appearance in effect.
QColor codeSpanBackground();

// The area that the block's box covers, in document coordinates: the full text width, from the
// top padding above the first line to the bottom padding below the last; the spacing above stays
// outside. For a block without a box, its lines' rectangle at the full width.
QRectF boxArea(const QTextDocument& document, const QTextBlock& block);

} // namespace ContextNoteRichText
} // namespace quorvel
