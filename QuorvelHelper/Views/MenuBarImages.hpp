#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "CapturePolicy/MenuBarAppearance.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel {

// Paints the helper's tray pictures after MenuBarImageLayout: the mark, the red dot, the mark
// with the dot or beside the pause or warning symbol, the count on a yellow capsule, and the one
// tray picture that puts together what the menu bar would show. Pictures are made at `scale`
// device pixels per point, in the ink given (the theme's foreground: no host tints them).
namespace MenuBarImages {

// Symbols are drawn at this height in points.
inline constexpr double symbolSide = 15;

void drawMark(QPainter& painter, const QColor& color, const Rect& area);
// Punches a transparent ring and fills the red dot inside it.
void drawDot(QPainter& painter, Point center);

QImage mark(const QColor& ink, double scale);
QImage countDot(double scale);
QImage markWithDot(const QColor& ink, double scale);
QImage markWithSymbol(const char* symbol, const QColor& ink, double scale);
QImage overBudgetBadge(int count, bool withDot, const QFont& font, double scale);

// The tray picture of the appearance, dimmed when it says so; a null image when there is
// nothing to show.
QImage trayPicture(const MenuBarAppearance& appearance, const QColor& ink, const QFont& font, double scale);

} // namespace MenuBarImages

} // namespace quorvel
