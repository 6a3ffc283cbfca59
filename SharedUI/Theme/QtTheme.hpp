#pragma once

#include <functional>

#include <QColor>
#include <QPalette>

#include "SharedUI/Theme/ColorTable.hpp"

class QObject;
class QWidget;

namespace quorvel {

// The appearance in effect in this process, and the colours of the table for it. Applying an
// appearance replaces the application's palette, which makes every widget repaint, and restyles
// every widget that took a colour when it was made (a palette role, a style sheet, a picture of a
// symbol), so that every open view shows the new appearance at once. Main thread only.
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

    // Sets one role of the widget's palette (in every colour group) to the token's colour, now
    // and again whenever the appearance changes.
    static void setColor(QWidget& widget, QPalette::ColorRole role, ColorToken token);
    // Runs `restyle` now and again after every change of appearance, for as long as `owner`
    // lives: for a look that takes its colours when it is set, such as a style sheet or the
    // picture of a symbol. `restyle` may touch `owner` and what `owner` owns.
    static void follow(QObject& owner, std::function<void()> restyle);
};

} // namespace quorvel
