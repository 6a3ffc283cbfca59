#include "SharedUI/Widgets/ScrollHoverFollower.hpp"

#include <utility>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

#include "SharedUI/Widgets/KeyLedHover.hpp"

namespace quorvel {

namespace {

    // The scroll area whose bar this is, if any.
    QAbstractScrollArea* areaOf(const QScrollBar& bar)
    {
        for (QWidget* parent = bar.parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
                return area->verticalScrollBar() == &bar || area->horizontalScrollBar() == &bar ? area : nullptr;
        }
        return nullptr;
    }

    // Whether the pointer's events go elsewhere than to this window now: to an open popup, or
    // nowhere while a modal window blocks it.
    bool isPointerKeptFrom(const QWindow& window)
    {
        if (const QWidget* popup = QApplication::activePopupWidget())
            return popup->windowHandle() != &window;
        const QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || modal == &window)
            return false;
        if (modal->modality() == Qt::ApplicationModal)
            return true;
        for (const QWindow* parent = modal->transientParent(); parent; parent = parent->transientParent()) {
            if (parent == &window)
                return true;
        }
        return false;
    }

} // namespace

void ScrollHoverFollower::follow(QScrollBar& bar)
{
    if (!bar.findChild<ScrollHoverFollower*>(QString(), Qt::FindDirectChildrenOnly))
        new ScrollHoverFollower(bar); // owned by the bar
}

ScrollHoverFollower::ScrollHoverFollower(QScrollBar& bar)
    : QObject(&bar)
    , bar_(bar)
{
    connect(&bar, &QScrollBar::valueChanged, this, &ScrollHoverFollower::schedule);
    connect(&bar, &QScrollBar::rangeChanged, this, &ScrollHoverFollower::schedule);
}

void ScrollHoverFollower::schedule()
{
    if (std::exchange(isScheduled_, true))
        return;
    QMetaObject::invokeMethod(this, &ScrollHoverFollower::refresh, Qt::QueuedConnection);
}

void ScrollHoverFollower::refresh()
{
    isScheduled_ = false;
    if (QGuiApplication::mouseButtons() != Qt::NoButton || QWidget::mouseGrabber())
        return;
    const QPoint global = QCursor::pos();
    QWidget* under = QApplication::widgetAt(global);
    if (!under)
        return;
    const bool overBar = under == &bar_;
    const QAbstractScrollArea* area = areaOf(bar_);
    const QWidget* viewport = area ? area->viewport() : nullptr;
    if (!overBar && !(viewport && (under == viewport || viewport->isAncestorOf(under))))
        return;
    if (!overBar && !KeyLedHover::pointerLeads(*under, global))
        return; // the keys scrolled the list, and its highlight is theirs
    QWindow* window = under->window()->windowHandle();
    if (!window || isPointerKeptFrom(*window))
        return;
    QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
        Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
    if (overBar)
        bar_.update(); // the knob moved since its hover was last drawn, maybe in parts
}

} // namespace quorvel
