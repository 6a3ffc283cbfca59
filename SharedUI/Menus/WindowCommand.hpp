#pragma once

#include <QKeySequence>

class QAction;
class QWidget;

namespace quorvel {

// A command of a window on its own key, acting on the window it belongs to: made and added to the
// window the first time it is asked for under that name, found again afterwards.
QAction& windowCommand(QWidget& window, const char* name, const QKeySequence& keys, void (*perform)(QWidget& window));

} // namespace quorvel
