#pragma once

class QPainter;
class QPalette;
class QRectF;

namespace quorvel {

// The mark of the keyboard focus on a control the app draws itself (a segmented picker, a list's
// group header): an outline in the palette's highlight colour, as the application style draws
// around a focused field, two points wide just inside the control's rounded shape. Such a control
// shows it also where the style draws no focus frame (FocusEffects), since nothing else there tells
// a keyboard user where the next key goes.
namespace FocusMark {

constexpr double width = 2;

void paint(QPainter& painter, const QRectF& shape, double cornerRadius, const QPalette& palette);

} // namespace FocusMark

} // namespace quorvel
