#include "SharedUI/Menus/WindowCommand.hpp"

#include <QAction>
#include <QPointer>
#include <QWidget>

namespace quorvel {

QAction& windowCommand(QWidget& window, const char* name, const QKeySequence& keys, void (*perform)(QWidget& window))
{
    for (QAction* action : window.actions()) {
        if (action->objectName() == QLatin1String(name))
            return *action;
    }
    auto* action = new QAction(&window); // owned by the window
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, [window = QPointer<QWidget>(&window), perform] {
        if (window)
            perform(*window);
    });
    window.addAction(action);
    return *action;
}

} // namespace quorvel
