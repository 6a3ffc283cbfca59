#include "SharedUI/Widgets/ScrolledOutState.hpp"

#include <QAbstractButton>
#include <QWidget>

namespace quorvel {

ScrolledOutState::ScrolledOutState(QWidget& widget)
    : widget_(widget)
{
}

bool ScrolledOutState::isScrolledOut() const
{
    return widget_.isVisible() && widget_.visibleRegion().isEmpty();
}

void ScrolledOutState::follow()
{
    const bool scrolledOut = isScrolledOut();
    if (scrolledOut == wasScrolledOut_)
        return;
    wasScrolledOut_ = scrolledOut;
    QAccessible::State changed;
    changed.offscreen = true;
    QAccessibleStateChangeEvent event(&widget_, changed);
    QAccessible::updateAccessibility(&event);
}

ScrolledOutInterface::ScrolledOutInterface(QWidget* widget, QAccessible::Role role, const ScrolledOutState& scrolledOut)
    : QAccessibleWidget(widget, role)
    , scrolledOut_(scrolledOut)
{
}

QAccessible::State ScrolledOutInterface::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.offscreen = scrolledOut_.isScrolledOut();
    return state;
}

ScrolledOutButtonInterface::ScrolledOutButtonInterface(QAbstractButton* button, const ScrolledOutState& scrolledOut)
    : ScrolledOutInterface(button, QAccessible::Button, scrolledOut)
{
}

QStringList ScrolledOutButtonInterface::actionNames() const
{
    return QStringList(pressAction()) + ScrolledOutInterface::actionNames();
}

void ScrolledOutButtonInterface::doAction(const QString& name)
{
    if (name == pressAction())
        static_cast<QAbstractButton*>(widget())->click();
    else
        ScrolledOutInterface::doAction(name);
}

} // namespace quorvel
