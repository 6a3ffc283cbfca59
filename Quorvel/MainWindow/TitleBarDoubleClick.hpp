#pragma once

#include <functional>

#include <QObject>

#include "ContextCore/Windows/TitleBarDoubleClickAction.hpp"

class QWidget;

namespace quorvel {

// Gives a window's title area (the main window's toolbar) the desktop's double click: a double
// click of the left button on space that no control of the bar takes zooms the window (maximises
// it, or gives it back its size), minimises it or does nothing, as `action` says at that moment.
// Owned by the bar.
class TitleBarDoubleClick final : public QObject {
public:
    TitleBarDoubleClick(QWidget& bar, QWidget& window, std::function<TitleBarDoubleClickAction()> action);

    // The desktop's setting now.
    static TitleBarDoubleClickAction desktopAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& bar_;
    QWidget& window_;
    const std::function<TitleBarDoubleClickAction()> action_;
};

} // namespace quorvel
