#include "QuorvelHelper/Monitor/ContextMonitorCellDelegate.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>

#include "QuorvelHelper/Monitor/ContextMonitorTableModel.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/TabularDigits.hpp"
#include "SharedUI/Widgets/FocusMark.hpp"

namespace quorvel {

namespace {

    using Column = ContextMonitorTableModel::Column;

    ProjectBadge badge(const ProjectRecord& project) { return { project, false, 1, true }; }

} // namespace

ContextMonitorCellDelegate::ContextMonitorCellDelegate(const ContextMonitorTableModel& model,
    std::function<bool(const QModelIndex&)> hasKeyboard, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , hasKeyboard_(std::move(hasKeyboard))
{
}

void ContextMonitorCellDelegate::paintHeader(
    QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& section = model_.sections().at(static_cast<std::size_t>(index.row()));
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, &painter, widget);

    painter.save();
    const QFont font = QtFonts::font(TextStyle::subheadlineSemibold);
    painter.setFont(font);
    const QRectF cell = QRectF(option.rect).adjusted(padding, 0, -padding, 0);
    double x = cell.left();
    const auto draw = [&](const QString& text, ColorToken ink, bool tabular) {
        const double width = tabular ? TabularDigits::width(text, font) : QFontMetricsF(font).horizontalAdvance(text);
        painter.setPen(QtTheme::color(ink));
        const QRectF box(x, cell.top(), std::min(width, std::max(0.0, cell.right() - x)), cell.height());
        if (tabular)
            TabularDigits::draw(painter, box, Qt::AlignLeft, text);
        else
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        x += width + headerSpacing;
    };
    draw(QString::fromStdString(model_.headerTitle(section)), ColorToken::secondaryLabel, false);
    if (const auto count = model_.headerCount(section))
        draw(QString::fromStdString(*count), ColorToken::tertiaryLabel, true);
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QImage chevron = SymbolIcons::image(section.isCollapsed ? "chevron.right" : "chevron.down",
        static_cast<int>(std::ceil(chevronWidth * scale)), QtTheme::color(ColorToken::secondaryLabel));
    if (!chevron.isNull())
        painter.drawImage(QRectF(x, cell.center().y() - chevronWidth / 2, chevronWidth, chevronWidth), chevron);
    painter.restore();
    if (hasKeyboard_ && hasKeyboard_(index))
        FocusMark::paint(painter, QRectF(option.rect), FocusMark::Strength::quiet, 6);
}

void ContextMonitorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const auto header = model_.headerKind(index); header && *header != ContextMonitorState::Section::Kind::showMore) {
        paintHeader(*painter, option, index);
        return;
    }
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
    const ContextNameLine line = nameLine(option, index);
    ContextMarks::paint(*painter, line, 1, ink);
    painter->setFont(option.font);
    painter->setPen(ink);
    painter->drawText(QRectF(line.name.x, line.name.y, line.nameRoom, line.name.height),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName(option, index));
    painter->restore();
}

ContextNameLine ContextMonitorCellDelegate::nameLine(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ContextMonitorRow* row = model_.row(index);
    const QRectF cell = QRectF(option.rect).adjusted(padding, 0, -padding, 0);
    return ContextMarks::line({ cell.x(), cell.y(), cell.width(), cell.height() },
        { .detected = row && row->context.hasDetectedName(), .pinned = row && row->context.isPinned },
        { .markSize = markSize, .flagSize = markSize, .spacing = markSpacing },
        row ? QString::fromStdString(row->context.name) : QString(), option.font);
}

QString ContextMonitorCellDelegate::shownName(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ContextMonitorRow* row = model_.row(index);
    if (!row)
        return {};
    return QFontMetricsF(option.font)
        .elidedText(QString::fromStdString(row->context.name), Qt::ElideRight, nameLine(option, index).nameRoom);
}

bool ContextMonitorCellDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.column() == Column::name && model_.row(index)) {
        const QPoint at = event->pos();
        if (const auto mark = nameLine(option, index).markAt({ double(at.x()), double(at.y()) })) {
            ContextMarks::showHelp(*mark, model_.language(), event->globalPos(), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize ContextMonitorCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), minimumRowHeight));
    const ContextMonitorRow* row = model_.row(index);
    if (!row)
        return size;
    if (index.column() == Column::project) {
        const double width = row->project ? badge(*row->project).size(1e6).width() : 0;
        size.setWidth(static_cast<int>(std::ceil(width + 2 * padding)));
    } else if (index.column() == Column::name) {
        // As paint lays the cell out: the padding, the marks and the name in the cell's font.
        const ContextNameLine line = nameLine(option, index);
        const double marks = static_cast<double>(line.marks.size()) * (markSize + markSpacing);
        const double text = QFontMetricsF(option.font).horizontalAdvance(QString::fromStdString(row->context.name));
        size = QSize(static_cast<int>(std::ceil(2 * padding + marks + text)), std::max(size.height(), minimumNameHeight));
    }
    return size;
}

} // namespace quorvel
