#pragma once

#include <optional>

class QPainter;
class QRectF;
class QTextBlockFormat;

namespace quorvel {

// The box behind a code block, a quote or a rule. It travels on the block's format (as user
// properties and margins) and the note text view paints it behind the block's laid-out lines.
// Spacing above the box is the top margin and stays empty; the paddings are room inside the box.
struct ContextNoteTextBox {
    enum class Style { code = 0, quote = 1, rule = 2 };

    Style style = Style::code;
    double topMargin = 0;

    struct Padding {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
    };
    // The room inside the box around the text: code 8 at the sides and 6 above and below, a quote
    // 10 at the left (its bar and 7 points before the text), a rule 4 above and below.
    Padding padding() const;

    // Marks the block format with the box; `carriedAbove` is room that Qt's margin collapsing
    // would otherwise swallow (the bottom padding of the box just above).
    void applyTo(QTextBlockFormat& format, double carriedAbove) const;
    // The box a block format carries, if any.
    static std::optional<ContextNoteTextBox> of(const QTextBlockFormat& format);
    // Takes the box off a format (and the room it reserved), leaving indents and tab stops.
    static void removeFrom(QTextBlockFormat& format);

    // Paints the background of the box over `area`, the box without the spacing above it: a
    // rounded tint for code, a 3-point bar at the left edge for a quote, a 1-point line across the
    // middle for a rule. Colours follow the appearance in effect.
    void paint(QPainter& painter, const QRectF& area) const;

    friend bool operator==(const ContextNoteTextBox&, const ContextNoteTextBox&) = default;
};

} // namespace quorvel
