#pragma once

#include <QKeySequence>

class QAction;
class QWidget;

namespace quorvel {

// The command that closes a window as its close button does, on the key the desktop closes
// windows with (Ctrl+W, which the shortcut rules keep from the user's own shortcuts). Both programs
// give it to each of their windows with a close button as it first shows (ProgramApplication),
// except dialogs: a sheet or an alert is answered through its own buttons. A control that takes the key itself
// while it has the focus (the shortcut recorder) gets it first. The main window also lists the
// command in its File menu.
namespace WindowCloseCommand {

QKeySequence keys();
// The window's command, made and added to the window at the first call.
QAction& of(QWidget& window);

} // namespace WindowCloseCommand

} // namespace quorvel
