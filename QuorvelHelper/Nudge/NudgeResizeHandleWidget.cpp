#include "QuorvelHelper/Nudge/NudgeResizeHandleWidget.hpp"

#include <QMouseEvent>

namespace quorvel {

namespace {

Qt::CursorShape shape(NudgePanelGeometry::Cursor cursor)
{
    using Cursor = NudgePanelGeometry::Cursor;
    switch (cursor) {
    case Cursor::horizontal:
        return Qt::SizeHorCursor;
    case Cursor::vertical:
        return Qt::SizeVerCursor;
    case Cursor::diagonalDown:
        return Qt::SizeFDiagCursor;
    case Cursor::diagonalUp:
        return Qt::SizeBDiagCursor;
    case Cursor::arrow:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

NudgeResizeHandleWidget::NudgeResizeHandleWidget(NudgePanelGeometry::Handle handle, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , handle_(handle)
    , callbacks_(std::move(callbacks))
{
    setMouseTracking(true);
    setCursor(shape(NudgePanelGeometry::resizeCursor(handle_)));
}

void NudgeResizeHandleWidget::updateCursor(Point inWindow)
{
    if (start_)
        return;
    const bool closeShown = callbacks_.showsCloseButton && callbacks_.showsCloseButton();
    setCursor(shape(NudgePanelGeometry::cursor(handle_, inWindow, closeShown)));
}

void NudgeResizeHandleWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !window())
        return;
    const QPointF pointer = event->globalPosition();
    const QRect frame = window()->geometry();
    start_ = Start { { pointer.x(), pointer.y() }, { double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height()) } };
    event->accept();
}

void NudgeResizeHandleWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!start_) {
        const QPointF inWindow = mapTo(window(), event->position());
        updateCursor({ inWindow.x(), inWindow.y() });
        return;
    }
    const auto available = callbacks_.available ? callbacks_.available() : std::nullopt;
    if (!available)
        return;
    const QPointF pointer = event->globalPosition();
    const Point delta { pointer.x() - start_->pointer.x, pointer.y() - start_->pointer.y };
    if (callbacks_.resize)
        callbacks_.resize(NudgePanelGeometry::resized(handle_, start_->window, delta, *available));
    setCursor(shape(NudgePanelGeometry::resizeCursor(handle_)));
}

void NudgeResizeHandleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!start_)
        return;
    start_.reset();
    if (callbacks_.resizeEnd)
        callbacks_.resizeEnd();
    setCursor(rect().contains(event->position().toPoint()) ? shape(NudgePanelGeometry::resizeCursor(handle_))
                                                           : Qt::ArrowCursor);
}

} // namespace quorvel
