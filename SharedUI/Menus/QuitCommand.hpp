#pragma once

#include <QKeySequence>

class QAction;
class QWidget;

namespace quorvel {

// The command that quits the program, on the key the desktop quits programs with (Ctrl+Q, which
// the shortcut rules keep from the user's own shortcuts). The program has one, owned by the
// application, for all of its windows: ProgramApplication gives it to each window as it first
// shows (a second main window, the settings, onboarding, a sheet, an alert, a popover), so the key
// reaches it whichever of them has the keyboard, and while a menu of theirs is open. The main
// window lists it in its app menu, as the same command. What quitting does is the program's to
// connect to the command's `triggered`; a program that makes none (the helper, which quits from
// its tray item once the user has confirmed it) has no such key.
namespace QuitCommand {

QKeySequence keys();
// The program's command, made at the first call once the application exists.
QAction& shared();
// The program's command, when it has been made.
QAction* find();
// Lets the key reach the command from `window` and what it holds; nothing for a menu, where the
// command would be one more item, nor before the command is made.
void reachFrom(QWidget& window);

} // namespace QuitCommand

} // namespace quorvel
