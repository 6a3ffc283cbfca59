#include "SharedUI/Menus/QuitCommand.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace quorvel::QuitCommand {

namespace {

constexpr const char* name = "quitCommand";

} // namespace

QKeySequence keys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

QAction* find()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application ? application->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly) : nullptr;
}

QAction& shared()
{
    if (QAction* made = find())
        return *made;
    auto* action = new QAction(QCoreApplication::instance()); // owned by the application
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys());
    // Any window it belongs to that shows and takes input makes the key reach it: over a modal
    // sheet or alert the dialog itself does, and over an open popover or menu every window does.
    action->setShortcutContext(Qt::ApplicationShortcut);
    return *action;
}

void reachFrom(QWidget& window)
{
    QAction* action = find();
    if (action && !qobject_cast<QMenu*>(&window) && !window.actions().contains(action))
        window.addAction(action);
}

} // namespace quorvel::QuitCommand
