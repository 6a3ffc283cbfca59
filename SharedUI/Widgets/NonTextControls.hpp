#pragma once

#include <Qt>

class QWidget;

namespace quorvel {

// The controls that take no text: buttons, check boxes, pop-up menus, segments, rows that toggle.
// Tab reaches them; a click on one leaves the keyboard in the text field that has it, so what is
// typed next goes on into that field. The scroll areas that hold them take no keyboard of their
// own: Tab goes on to the controls inside, a reader finds no nameless stop round them, and the keys
// the controls leave (Page Up and Down, the arrows) go on to the area, which scrolls.
namespace NonTextControls {

// Their focus policy. The application style gives it to every button as it is made and to pop-up
// menus as it polishes them.
constexpr Qt::FocusPolicy focusPolicy = Qt::TabFocus;

// Makes a painted control, or a widget that stands as a control's label, count as one.
void mark(QWidget& widget);
// Whether a press on the widget lands on one of them: a button, a slider, a tab bar, a pop-up
// menu or a marked widget, or something inside one.
bool contain(const QWidget& widget);
// Readies a widget as the style polishes it: a pop-up menu that a click would give the keyboard to
// gets their policy, and a scroll area none.
void polish(QWidget& widget);

} // namespace NonTextControls

} // namespace quorvel
