#include "SharedUI/Menus/WindowCloseCommand.hpp"

#include <QWidget>

#include "SharedUI/Menus/WindowCommand.hpp"

namespace quorvel::WindowCloseCommand {

QKeySequence keys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_W);
}

QAction& of(QWidget& window)
{
    return windowCommand(window, "windowCloseCommand", keys(), [](QWidget& shown) { shown.close(); });
}

} // namespace quorvel::WindowCloseCommand
