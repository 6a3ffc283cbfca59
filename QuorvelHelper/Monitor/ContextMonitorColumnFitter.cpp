#include "QuorvelHelper/Monitor/ContextMonitorColumnFitter.hpp"

#include <cmath>

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>

#include "ContextCore/Windows/ContextMonitorLayout.hpp"

namespace quorvel {

ContextMonitorColumnFitter::ContextMonitorColumnFitter(QTreeView& table,
    std::function<std::vector<double>(int column)> contentWidths, std::function<Limits(int column)> limits)
    : QObject(table.header())
    , header_(table.header())
    , contentWidths_(std::move(contentWidths))
    , limits_(std::move(limits))
{
    header_->viewport()->installEventFilter(this);
}

bool ContextMonitorColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the header's mouse events matter, which never come while the table is torn down.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    QHeaderView* header = header_;
    if (!header || watched != header->viewport())
        return false;
    switch (type) {
    case QEvent::MouseButtonDblClick: {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton)
            return false;
        std::vector<double> dividers;
        for (int column = 0; column < header->count(); ++column)
            dividers.push_back(header->sectionViewportPosition(column) + header->sectionSize(column));
        const auto column = ContextMonitorColumnFit::column(click->position().x(), dividers);
        if (!column)
            return false;
        const int index = static_cast<int>(*column);
        pending_ = Pending { index, double(header->sectionSize(index)), click->position().x(),
            header->sortIndicatorSection(), header->sortIndicatorOrder() };
        farthestMove_ = 0;
        return true; // the header's own fitting never runs
    }
    case QEvent::MouseMove:
        if (pending_)
            farthestMove_ = std::max(farthestMove_,
                std::abs(static_cast<QMouseEvent*>(event)->position().x() - pending_->x));
        return false;
    case QEvent::MouseButtonRelease:
        if (const auto pending = std::exchange(pending_, std::nullopt)) {
            farthestMove_ = std::max(
                farthestMove_, std::abs(static_cast<QMouseEvent*>(event)->position().x() - pending->x));
            fit(*pending);
        }
        return false;
    default:
        return false;
    }
}

void ContextMonitorColumnFitter::fit(const Pending& pending)
{
    QHeaderView* header = header_;
    if (pending.column >= header->count())
        return;
    if (header->sortIndicatorSection() != pending.sortSection || header->sortIndicatorOrder() != pending.sortOrder)
        return;
    if (ContextMonitorColumnFit::isDrag(header->sectionSize(pending.column) - pending.width, farthestMove_))
        return;
    const Limits limits = limits_(pending.column);
    const auto contents = contentWidths_(pending.column);
    const double width = ContextMonitorColumnFit::fittedWidth(
        contents, header->sectionSizeHint(pending.column), limits.minimum, limits.maximum);
    header->resizeSection(pending.column, static_cast<int>(width));
}

} // namespace quorvel
