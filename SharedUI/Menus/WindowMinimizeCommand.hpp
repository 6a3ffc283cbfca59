#pragma once

#include <QKeySequence>

class QAction;
class QWidget;

namespace quorvel {

// The command that minimises a window, on the key the desktop minimises windows with (Ctrl+M,
// which the shortcut rules keep from the user's own shortcuts). Both programs give it to the
// windows of the task bar that have a minimise button (ProgramApplication), not to those that may
// not be minimised (the settings, onboarding); a minimised window comes back through the task
// bar, or as its program brings it forward.
namespace WindowMinimizeCommand {

QKeySequence keys();
// The window's command, made and added to the window at the first call.
QAction& of(QWidget& window);

} // namespace WindowMinimizeCommand

} // namespace quorvel
