#include "SharedUI/Menus/MenuBarEscape.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace quorvel {

void MenuBarEscape::install(QMenuBar& bar)
{
    new MenuBarEscape(bar); // owned by the bar
}

MenuBarEscape::MenuBarEscape(QMenuBar& bar)
    : QObject(&bar)
    , bar_(bar)
{
    for (QAction* title : bar.actions())
        if (QMenu* menu = title->menu())
            menu->installEventFilter(this);
}

bool MenuBarEscape::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
        // Once the menu has closed and handed the keyboard to the bar.
        QMetaObject::invokeMethod(this, &MenuBarEscape::leaveKeyboardMode, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void MenuBarEscape::leaveKeyboardMode()
{
    const QAction* title = bar_.activeAction();
    const bool menuShows = title && title->menu() && title->menu()->isVisible();
    if (!bar_.hasFocus() || menuShows)
        return;
    // The bar's own way out, as the second Escape took it: the keyboard goes back to the widget
    // that had it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar_, &escape);
}

} // namespace quorvel
