#include "SharedUI/Menus/WindowMinimizeCommand.hpp"

#include <QWidget>

#include "SharedUI/Menus/WindowCommand.hpp"

namespace quorvel::WindowMinimizeCommand {

QKeySequence keys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_M);
}

QAction& of(QWidget& window)
{
    return windowCommand(window, "windowMinimizeCommand", keys(), [](QWidget& shown) { shown.showMinimized(); });
}

} // namespace quorvel::WindowMinimizeCommand
