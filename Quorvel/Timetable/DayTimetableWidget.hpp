#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "Quorvel/Timetable/ContextDragPreview.hpp"
#include "Quorvel/Timetable/ContextRowDrop.hpp"
#include "Quorvel/Timetable/ContextSortPickerButton.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"
#include "SharedUI/Menus/MenuItem.hpp"
#include "SharedUI/Widgets/AccessibleLabelStandIns.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"
#include "SharedUI/Widgets/MinuteTimer.hpp"


class QPainter;

namespace quorvel {

class ShortcutStore;

// The day timetable's scroll area: it paints the model's rows under the pinned header, the
// pinned name column and the corner, scrolls where the model asks, and hands clicks, wheel
// scrolls, scroll-bar drags and the name column's resize drag to the model. A user scroll ends
// following now; the model's own scrolls do not. The now marker moves every minute.
// A row's marks (detected, pinned, flag) tell what they are in a tooltip, and stand for themselves
// to assistive technology as labels of their own over the painted marks. Each row in view stands
// for itself as a button over its name with the context's name, selected while the context is:
// pressing it selects the context, and the Menu key or Shift+F10 opens the context menu of the
// row with the keyboard (else of the selected context) beside its name.
// A click on a context's name or bars selects it; a name only once the button goes up without
// a drag, so that dragging it leaves the selection. A click on the activity strip selects by the
// strip's rules (ActivityRow). A group header's texts
// take no clicks: its sort picker (a button of its own) offers the group's orders, and a click
// anywhere else on today's closed-group header opens or closes the group.
// A right click (or a control-click) on a context's name or bars selects it and opens its context
// menu, unless a modal dialog is up; clicks on the scroll bars never reach it. A context's name
// can be dragged onto another row to ask for a merge: only a drag that started in this name column
// and still carries the dragged context's id is taken.
class DayTimetableWidget : public QAbstractScrollArea {
public:
    // The project with an id; none for an id no project has.
    using ProjectLookup = std::function<std::optional<ProjectRecord>(std::int64_t)>;

    static constexpr double resizeHandleWidth = 6;

    // The model must outlive the widget.
    explicit DayTimetableWidget(DayTimetable& model, QWidget* parent = nullptr);
    ~DayTimetableWidget() override;

    void setProjectLookup(ProjectLookup lookup);
    // The entries of a context's menu (none: no menu), with the user's shortcuts from `shortcuts`.
    void setContextMenu(std::function<std::vector<MenuItem>(std::int64_t contextID)> build, const ShortcutStore* shortcuts);
    // What a drop of a dragged name asks for: the merge of source into target; refused while
    // `isSheetOpen` says a merge sheet is up.
    void setMergeDrop(std::function<void(std::int64_t source, std::int64_t target)> confirm,
        std::function<bool()> isSheetOpen);
    // The context menu on screen, if any.
    QMenu* contextMenu() const { return contextMenu_; }
    const ContextRowDrop& drop() const { return drop_; }
    // Called with the proposed width while the user drags the name column's edge; without one
    // the model takes the width as it comes.
    void setNameColumnResizer(std::function<void(double)> resize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a click of its own (the scroll area would drop it).
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void contentChanged();
    QPointF offset() const;
    bool overResizeHandle(QPointF point) const;
    bool headerClick(QPointF point);
    // The headers' sort pickers, and the stand-in of the collapsible header, over their headers.
    void placeHeaderControls();
    // The stand-ins of the rows in view and of their marks, over their names and marks.
    void placeRowStandIns();
    // The tooltip of the mark under a point of the viewport; false when no mark is there.
    bool showMarkHelp(QPoint point, QPoint globalPoint);
    // Puts a control over its rect of the name column, cut where the pinned header covers it.
    void placeInColumn(QWidget& control, const Rect& frame) const;
    bool showContextMenu(QPointF point, QPoint globalPoint);
    bool showContextMenu(std::int64_t contextID, QPoint globalPoint);
    // The context menu of the row with the keyboard, else of the selected row, beside its name.
    bool showKeyboardContextMenu();
    std::optional<std::int64_t> nameAt(QPointF point) const;
    void startDrag(std::int64_t contextID);
    ContextDragPreview dragPreview(std::int64_t contextID) const;
    ContextRowDrop::Geometry dropGeometry() const;
    void paintDropHighlight(QPainter& painter) const;

    DayTimetable& model_;
    ModelListeners<DayTimetable::Change>::Id listener_;
    ProjectLookup projects_;
    std::function<void(double)> resizeNameColumn_;
    std::optional<std::pair<double, double>> resizeStart_; // pointer x and column width at the start
    std::function<std::vector<MenuItem>(std::int64_t)> buildMenu_;
    const ShortcutStore* shortcuts_ = nullptr;
    QPointer<QMenu> contextMenu_;
    std::function<void(std::int64_t, std::int64_t)> confirmMerge_;
    std::function<bool()> isSheetOpen_;
    std::optional<std::pair<QPointF, std::int64_t>> dragStart_; // press point and context in the name column
    ContextRowDrop drop_;
    std::vector<ContextSortPickerButton*> pickers_; // children of the viewport
    AccessibleStandIn* closedGroupStandIn_ = nullptr;
    std::vector<std::pair<AccessibleStandIn*, std::int64_t>> rowStandIns_; // children of the viewport, with their rows' contexts
    AccessibleLabelStandIns markStandIns_ { *viewport() };
    MinuteTimer minuteTimer_ { [this] { viewport()->update(); } }; // the now marker's minute
    QWidget* nameColumnFoot_ = nullptr;
};

} // namespace quorvel
