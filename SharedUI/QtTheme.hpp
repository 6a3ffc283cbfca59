#pragma once

#include <QColor>
#include <QPalette>

#include "SharedUI/ColorTable.hpp"

namespace quorvel {

// The appearance in effect in this process, and the colours of the table for it. Applying an
// appearance replaces the application's palette, which makes every widget repaint.
class QtTheme {
public:
    QtTheme() = delete;

    static Appearance appearance();
    static void apply(Appearance appearance);

    static QColor color(ColorToken token);
    // The token's colour with its opacity multiplied by `alpha`.
    static QColor color(ColorToken token, double alpha);
    // A colour of its own (a context's, a project's) with its opacity multiplied by `alpha`.
    static QColor color(Rgba rgba, double alpha = 1);
    static QPalette palette(Appearance appearance);
};

} // namespace quorvel
