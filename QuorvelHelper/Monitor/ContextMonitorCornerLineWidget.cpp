#include "QuorvelHelper/Monitor/ContextMonitorCornerLineWidget.hpp"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include "ContextCore/Windows/ContextMonitorLayout.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

    QRect frameIn(const QWidget& widget, const QWidget& ancestor)
    {
        return { widget.mapTo(&ancestor, QPoint(0, 0)), widget.size() };
    }

} // namespace

ContextMonitorCornerLineWidget::ContextMonitorCornerLineWidget(QTreeView& table)
    : QWidget(&table)
    , table_(table)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QScrollBar* bar = table_.verticalScrollBar();
    for (QObject* watched : { static_cast<QObject*>(&table_), static_cast<QObject*>(table_.header()),
             static_cast<QObject*>(bar), static_cast<QObject*>(bar->parentWidget()) })
        if (watched)
            watched->installEventFilter(this);
    updateFrame();
}

bool ContextMonitorCornerLineWidget::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::StyleChange:
    case QEvent::LayoutRequest:
        scheduleUpdate();
        break;
    default:
        break;
    }
    return false;
}

void ContextMonitorCornerLineWidget::scheduleUpdate()
{
    // Once the table has placed its bars and header.
    if (isUpdateQueued_)
        return;
    isUpdateQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        isUpdateQueued_ = false;
        updateFrame();
    });
}

void ContextMonitorCornerLineWidget::updateFrame()
{
    const QScrollBar* bar = table_.verticalScrollBar();
    const QWidget* barBox = bar->parentWidget() ? bar->parentWidget() : bar;
    const QHeaderView* header = table_.header();
    std::optional<Rect> corner;
    if (!header->isHidden()) {
        const QRect barFrame = frameIn(*barBox, table_);
        const QRect headerFrame = frameIn(*header, table_);
        corner = Rect { double(barFrame.x()), double(headerFrame.y()), double(barFrame.width()), double(headerFrame.height()) };
    }
    // Scroll bars that float over the content leave no corner to mark.
    const bool barsTakeRoom = !table_.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    const QRect viewport = frameIn(*table_.viewport(), table_);
    const auto line = ContextMonitorCornerLine::frame(
        corner, !bar->isVisibleTo(&table_), barsTakeRoom, viewport.x() + viewport.width());
    if (!line) {
        hide();
        return;
    }
    setGeometry(static_cast<int>(line->x), static_cast<int>(line->y), static_cast<int>(line->width),
        static_cast<int>(line->height));
    show();
    raise();
}

void ContextMonitorCornerLineWidget::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QtTheme::color(ColorToken::separator));
}

} // namespace quorvel
