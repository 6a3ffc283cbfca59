#pragma once

#include <Qt>

class QWidget;

namespace quorvel {

// The controls that take no text: buttons, check boxes, pop-up menus, segments, rows that toggle,
// and the scroll areas that hold them. Tab reaches them; a click on one leaves the keyboard in the
// text field that has it, so what is typed next goes on into that field.
namespace NonTextControls {

// Their focus policy. The application style gives it to every button as it is made and to pop-up
// menus and scroll areas as it polishes them.
constexpr Qt::FocusPolicy focusPolicy = Qt::TabFocus;

// Makes a painted control, or a widget that stands as a control's label, count as one.
void mark(QWidget& widget);
// Whether a press on the widget lands on one of them: a button, a slider, a tab bar, a pop-up
// menu or a marked widget, or something inside one.
bool contain(const QWidget& widget);
// Readies a widget as the style polishes it: a pop-up menu or a scroll area that a click would
// give the keyboard to gets their policy.
void polish(QWidget& widget);

} // namespace NonTextControls

} // namespace quorvel
