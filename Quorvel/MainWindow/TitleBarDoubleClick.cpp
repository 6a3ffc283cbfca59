#include "Quorvel/MainWindow/TitleBarDoubleClick.hpp"

#include <QMouseEvent>
#include <QWidget>

#include "Platform/Desktop/TitleBarDoubleClickSetting.hpp"

namespace quorvel {

TitleBarDoubleClick::TitleBarDoubleClick(
    QWidget& bar, QWidget& window, std::function<TitleBarDoubleClickAction()> action)
    : QObject(&bar)
    , bar_(bar)
    , window_(window)
    , action_(std::move(action))
{
    bar.installEventFilter(this);
}

TitleBarDoubleClickAction TitleBarDoubleClick::desktopAction()
{
    // The desktop has no separate minimise-on-double-click flag.
    return titleBarDoubleClickAction(titleBarDoubleClickSetting(), false);
}

bool TitleBarDoubleClick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &bar_ || event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto* click = static_cast<QMouseEvent*>(event);
    // A control's own double click reaches the bar only when the control left it unhandled.
    if (click->button() != Qt::LeftButton || bar_.childAt(click->position().toPoint()) || window_.isFullScreen())
        return false;
    switch (action_ ? action_() : TitleBarDoubleClickAction::none) {
    case TitleBarDoubleClickAction::zoom:
        if (window_.isMaximized())
            window_.showNormal();
        else
            window_.showMaximized();
        break;
    case TitleBarDoubleClickAction::minimize:
        window_.showMinimized();
        break;
    case TitleBarDoubleClickAction::none:
        break;
    }
    return true;
}

} // namespace quorvel
