#include "Quorvel/MainWindow/InspectorDivider.hpp"

#include <utility>

#include <QMouseEvent>

namespace quorvel {

InspectorDivider::InspectorDivider(std::function<void(double)> drag, std::function<void()> end, QWidget* parent)
    : QWidget(parent)
    , drag_(std::move(drag))
    , end_(std::move(end))
{
    setCursor(Qt::SplitHCursor);
}

void InspectorDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressX_ = event->globalPosition().x();
}

void InspectorDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (pressX_)
        drag_(event->globalPosition().x() - *pressX_);
}

void InspectorDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void InspectorDivider::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    endDrag();
}

void InspectorDivider::endDrag()
{
    if (std::exchange(pressX_, std::nullopt))
        end_();
}

} // namespace quorvel
