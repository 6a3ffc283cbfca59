#include "SharedUI/Menus/WindowCloseCommand.hpp"

#include <QAction>
#include <QPointer>
#include <QWidget>

namespace quorvel::WindowCloseCommand {

namespace {

constexpr const char* actionName = "windowCloseCommand";

} // namespace

QKeySequence keys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_W);
}

QAction& of(QWidget& window)
{
    for (QAction* action : window.actions()) {
        if (action->objectName() == QLatin1String(actionName))
            return *action;
    }
    auto* action = new QAction(&window); // owned by the window
    action->setObjectName(QLatin1String(actionName));
    action->setShortcut(keys());
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, [window = QPointer<QWidget>(&window)] {
        if (window)
            window->close();
    });
    window.addAction(action);
    return *action;
}

} // namespace quorvel::WindowCloseCommand
