#include "SharedUI/Widgets/ScrolledOutState.hpp"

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

} // namespace quorvel
