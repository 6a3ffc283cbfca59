#pragma once

#include <functional>

#include <QRect>

class QScrollArea;
class QWidget;

namespace quorvel {

// Brings a widget of a scroll area's content whole into view with the least vertical scrolling:
// nothing moves when it is in view already, and one taller than the view shows its top. The
// layouts between the widget and the content are run first, and the area fits its content to
// them, so a row added or grown just now is found at the place it is about to be drawn.
void scrollIntoView(QScrollArea& area, QWidget& target);
// The same for a part of the widget, in its own coordinates, asked for once the layouts ran: a
// part it draws where its size puts it.
void scrollIntoView(QScrollArea& area, QWidget& target, const std::function<QRect()>& part);

} // namespace quorvel
