#include "SharedUI/Sheets/PopoverOutsidePress.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace quorvel {

PopoverOutsidePress::PopoverOutsidePress(QWidget& popover)
    : QObject(&popover)
    , popover_(popover)
{
}

void PopoverOutsidePress::attach(QWidget& popover, const QWidget& anchor)
{
    PopoverOutsidePress* filter = nullptr;
    for (QObject* child : popover.children()) // no meta-object of its own for findChild to know it by
        if (auto* found = dynamic_cast<PopoverOutsidePress*>(child))
            filter = found;
    if (!filter) {
        filter = new PopoverOutsidePress(popover); // owned by the popover
        popover.installEventFilter(filter);
    }
    filter->anchor_ = &anchor;
}

bool PopoverOutsidePress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &popover_ || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto& press = static_cast<const QMouseEvent&>(*event);
    if (popover_.rect().contains(press.position().toPoint()))
        return false;
    popover_.close();
    passOn(press);
    return true;
}

void PopoverOutsidePress::passOn(const QMouseEvent& press) const
{
    QWidget* under = QApplication::widgetAt(press.globalPosition().toPoint());
    if (!under || (anchor_ && (under == anchor_ || anchor_->isAncestorOf(under))))
        return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && under->window() != modal && !modal->isAncestorOf(under))
        return;
    QWindow* window = under->window()->windowHandle();
    if (!window)
        return;
    // On the next turn, once the pop-up is gone, as a whole click: the pointer's own release went
    // to the pop-up, and what takes the press must not be left with the button held. Made then, as
    // a mouse event keeps its point in the pointer's record, which the events that come meanwhile
    // change.
    QMetaObject::invokeMethod(
        window,
        [window = QPointer<QWindow>(window), local = window->mapFromGlobal(press.globalPosition()),
            global = press.globalPosition(), button = press.button(), buttons = press.buttons(),
            modifiers = press.modifiers()] {
            if (QApplication::activePopupWidget())
                return; // another pop-up came meanwhile, which the click would close
            QMouseEvent down(QEvent::MouseButtonPress, local, local, global, button, buttons, modifiers);
            QCoreApplication::sendEvent(window, &down);
            if (!window)
                return;
            QMouseEvent up(QEvent::MouseButtonRelease, local, local, global, button, buttons & ~button, modifiers);
            QCoreApplication::sendEvent(window, &up);
        },
        Qt::QueuedConnection);
}

} // namespace quorvel
