#include "QuorvelHelper/Monitor/ContextMonitorCellDelegate.hpp"

#include <cmath>

#include <QApplication>
#include <QPainter>

#include "QuorvelHelper/Monitor/ContextMonitorTableModel.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"

namespace quorvel {

namespace {

    using Column = ContextMonitorTableModel::Column;

    ProjectBadge badge(const ProjectRecord& project) { return { project, false, 1, true }; }

} // namespace

ContextMonitorCellDelegate::ContextMonitorCellDelegate(const ContextMonitorTableModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
}

void ContextMonitorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ContextMonitorRow* row = model_.row(index);
    if (!row || (index.column() != Column::name && index.column() != Column::project)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection as the style draws them, without the text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QRectF cell = QRectF(option.rect).adjusted(padding, 0, -padding, 0);
    painter->save();
    if (index.column() == Column::project) {
        if (row->project) {
            const ProjectBadge projectBadge = badge(*row->project);
            const QSizeF size = projectBadge.size(cell.width());
            projectBadge.paint(*painter, { cell.left(), cell.center().y() - size.height() / 2 }, cell.width());
        }
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const double markTop = cell.center().y() - markSize / 2;
    double x = cell.left();
    if (row->context.hasDetectedName()) {
        ContextMarks::paint(*painter, { x, markTop }, ContextMarkKind::detected, markSize, 1, ink);
        x += markSize + markSpacing;
    }
    const QFontMetricsF metrics(option.font);
    const QString name = shownName(option, index);
    painter->setFont(option.font);
    painter->setPen(ink);
    painter->drawText(QRectF(x, cell.top(), cell.right() - x, cell.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (row->context.isPinned)
        ContextMarks::paint(*painter, { x + metrics.horizontalAdvance(name) + markSpacing, markTop }, ContextMarkKind::pinned,
            markSize, 1, ink);
    painter->restore();
}

QString ContextMonitorCellDelegate::shownName(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ContextMonitorRow* row = model_.row(index);
    if (!row)
        return {};
    const double marks = (row->context.hasDetectedName() ? 1 : 0) + (row->context.isPinned ? 1 : 0);
    const double room = option.rect.width() - 2 * padding - marks * (markSize + markSpacing);
    return QFontMetricsF(option.font)
        .elidedText(QString::fromStdString(row->context.name), Qt::ElideRight, std::max(0.0, room));
}

QSize ContextMonitorCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const ContextMonitorRow* row = model_.row(index);
    if (!row)
        return size;
    if (index.column() == Column::project) {
        const double width = row->project ? badge(*row->project).size(1e6).width() : 0;
        size.setWidth(static_cast<int>(std::ceil(width + 2 * padding)));
    } else if (index.column() == Column::name) {
        // As paint lays the cell out: the padding, the marks and the name in the cell's font.
        const double marks = (row->context.hasDetectedName() ? 1 : 0) + (row->context.isPinned ? 1 : 0);
        const double text = QFontMetricsF(option.font).horizontalAdvance(QString::fromStdString(row->context.name));
        size.setWidth(static_cast<int>(std::ceil(2 * padding + marks * (markSize + markSpacing) + text)));
    }
    return size;
}

} // namespace quorvel
