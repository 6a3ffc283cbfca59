#pragma once

class QWidget;

namespace quorvel {

// Where the popovers of both programs open: under their control, centred on it, within the
// control's window where they are narrow enough, and whole on the control's screen, above the
// control where the screen has no room below it (WindowPlacement::below). A press outside one
// closes it and reaches what lies under the pointer (PopoverOutsidePress).
namespace PopoverPlacement {

// Moves the popover, at its present size, to its place at `anchor`, and shows it.
void popUp(QWidget& popover, const QWidget& anchor);

} // namespace PopoverPlacement

} // namespace quorvel
