#pragma once

class QWidget;

namespace quorvel {

// Whether the application style draws a control's keyboard focus (the highlighted frame around a
// focused field, picker or button). Switched off for an area, such as a sheet, it stays off for
// everything inside it; the control keeps the focus and takes its keys as before, except that a
// focused push button does not become its dialog's default, framed as such and taking Return.
namespace FocusEffects {

void switchOff(QWidget& area);
// Whether the widget lies in an area that switched them off.
bool areOff(const QWidget* widget);
// Readies a widget as the style polishes it, once it is in its place.
void polish(QWidget& widget);

} // namespace FocusEffects

} // namespace quorvel
