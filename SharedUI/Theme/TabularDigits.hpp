#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace quorvel {

// One line of text whose digits 0-9 each take the width of the font's widest digit, so that
// figures keep their places whatever the font's own digits are: times and versions that stand one
// under another, or change, line up. Fonts whose digits are of one width already look the same.
class TabularDigits {
public:
    TabularDigits() = delete;

    static double width(const QString& text, const QFont& font);
    // Draws the text in the painter's font and pen inside `box`, centred on its height and at its
    // left, centre or right as `alignment` says.
    static void draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text);
};

} // namespace quorvel
