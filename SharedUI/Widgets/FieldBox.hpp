#pragma once

class QWidget;

namespace quorvel {

// A box drawn round a text control, with room of its own beside the text (padding, a symbol, the
// strip beside a button), is the control to the user: a press anywhere in it that nothing else in
// the box takes goes on to the control, at the nearest point of its text, so the caret lands there
// and what is typed next is the control's. The box passes its focus to the control too, so a
// click in it counts as one in the control wherever the keyboard is judged by the field's extent,
// and, unless it has a name of its own, the box reads out under the control's name.
namespace FieldBox {

// From now on, for as long as both live.
void passClicks(QWidget& box, QWidget& field);

} // namespace FieldBox

} // namespace quorvel
