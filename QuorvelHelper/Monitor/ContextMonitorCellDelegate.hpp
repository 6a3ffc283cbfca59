#pragma once

#include <functional>

#include <QStyledItemDelegate>

#include "SharedUI/Contexts/ContextNameLine.hpp"

namespace quorvel {

class ContextMonitorTableModel;

// Draws the monitor's cells that are more than text: the name with the detected mark before it
// and the pinned mark after it, and the project as its badge. Their widths count for the column
// fitter through sizeHint, which measures a cell as it is drawn (padding, marks and text), so
// that a column fitted to it shows every name whole. Rows are at least 34 points tall, and the
// name's cell at least 26. A mark tells what it is in a tooltip. A group's header reads its title,
// the number of its rows in the tertiary ink and the chevron that says whether it is folded, and
// shows the focus mark while it has the keyboard.
class ContextMonitorCellDelegate final : public QStyledItemDelegate {
public:
    static constexpr double markSize = 10;
    static constexpr double markSpacing = 4;
    static constexpr double padding = 4;
    static constexpr int minimumRowHeight = 34;
    static constexpr int minimumNameHeight = 26;

    static constexpr double headerSpacing = 4;
    static constexpr double chevronWidth = 10;

    // `hasKeyboard` tells whether a header row has the keyboard.
    ContextMonitorCellDelegate(const ContextMonitorTableModel& model,
        std::function<bool(const QModelIndex&)> hasKeyboard, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // A name cell's text as a cell of `option.rect` shows it: whole, or cut at the end.
    QString shownName(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where a name cell of `option.rect` draws the name and its marks.
    ContextNameLine nameLine(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    void paintHeader(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    const ContextMonitorTableModel& model_;
    std::function<bool(const QModelIndex&)> hasKeyboard_;
};

} // namespace quorvel
