#include "Quorvel/Timetable/DayTimetableWidget.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include "Quorvel/Timetable/ContextDragPreview.hpp"
#include "Quorvel/Timetable/ContextNameRow.hpp"
#include "Quorvel/Timetable/ContextTimeline.hpp"
#include "Quorvel/Timetable/DayTimetablePainter.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Menus/KeyboardMenuRequest.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

namespace {

// Beside the horizontal scroll bar, under the name column: the bar starts where the time area
// does, and the column's divider goes on through the bar's height.
class NameColumnFoot final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QtTheme::color(ColorToken::windowBackground));
        painter.fillRect(QRectF(width() - 1, 0, 1, height()), QtTheme::color(ColorToken::separator));
    }
};

} // namespace

DayTimetableWidget::DayTimetableWidget(DayTimetable& model, QWidget* parent)
    : QAbstractScrollArea(parent)
    , model_(model)
{
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own, which a reader would find nameless: its rows take the keyboard, and
    // the keys they leave (a menu's, the scrolling ones) come on to it.
    setFocusPolicy(Qt::NoFocus);
    // Scroll bars only while there is something to scroll, beside the content, never over it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    nameColumnFoot_ = new NameColumnFoot(this);
    addScrollBarWidget(nameColumnFoot_, Qt::AlignLeft);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    listener_ = model_.listeners().add([this](DayTimetable::Change change) {
        if (change == DayTimetable::Change::content || change == DayTimetable::Change::events)
            contentChanged();
        else if (change == DayTimetable::Change::selection) {
            placeRowStandIns(); // a selected name is set in a bolder font: its marks move
            viewport()->update();
        } else
            viewport()->update();
    });
    model_.viewport().scrollRequest = [this](Point point) {
        horizontalScrollBar()->setValue(static_cast<int>(std::lround(point.x)));
        verticalScrollBar()->setValue(static_cast<int>(std::lround(point.y)));
    };
    // Dragging or clicking a scroll bar is the user's scroll; setValue from the model is not.
    for (QScrollBar* bar : { horizontalScrollBar(), verticalScrollBar() }) {
        QObject::connect(bar, &QScrollBar::actionTriggered, this, [this](int) { model_.userScrolled(); });
    }
    minuteTimer_.start();
    contentChanged();
}

DayTimetableWidget::~DayTimetableWidget()
{
    model_.listeners().remove(listener_);
    model_.viewport().scrollRequest = nullptr;
}

void DayTimetableWidget::setProjectLookup(ProjectLookup lookup)
{
    projects_ = std::move(lookup);
    viewport()->update();
}

void DayTimetableWidget::setContextMenu(
    std::function<std::vector<MenuItem>(std::int64_t)> build, const ShortcutStore* shortcuts)
{
    buildMenu_ = std::move(build);
    shortcuts_ = shortcuts;
}

void DayTimetableWidget::setMergeDrop(
    std::function<void(std::int64_t, std::int64_t)> confirm, std::function<bool()> isSheetOpen)
{
    confirmMerge_ = std::move(confirm);
    isSheetOpen_ = std::move(isSheetOpen);
}

void DayTimetableWidget::setNameColumnResizer(std::function<void(double)> resize)
{
    resizeNameColumn_ = std::move(resize);
}

void DayTimetableWidget::contentChanged()
{
    const Size content = model_.contentSize();
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(content.width)) - visible.width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(content.height)) - visible.height()));
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setPageStep(visible.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    placeHeaderControls();
    placeRowStandIns();
    nameColumnFoot_->setFixedWidth(static_cast<int>(std::lround(model_.nameColumnWidth())));
    viewport()->update();
}

QPointF DayTimetableWidget::offset() const
{
    return { static_cast<double>(horizontalScrollBar()->value()), static_cast<double>(verticalScrollBar()->value()) };
}

void DayTimetableWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    DayTimetablePainter(model_, projects_, painter, offset(), viewport()->size(), drop_.drag().dragging()).paint();
    paintDropHighlight(painter);
}

// The drop target's row, over the whole visible width, cut to the part below the pinned header.
void DayTimetableWidget::paintDropHighlight(QPainter& painter) const
{
    const auto target = drop_.drag().target;
    const auto* placed = target ? model_.placement().row(*target) : nullptr;
    if (!placed)
        return;
    const double top = model_.topHeight();
    const QRectF band(4, top + placed->y + 1 - offset().y(), std::max(0, viewport()->width() - 8), 70);
    painter.save();
    painter.setClipRect(QRectF(0, top, viewport()->width(), std::max(0.0, viewport()->height() - top)));
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QPainterPath path;
    path.addRoundedRect(band.adjusted(1, 1, -1, -1), 7, 7); // the 2-point line drawn inside the edge
    accent.setAlphaF(0.1);
    painter.fillPath(path, accent);
    accent.setAlphaF(1);
    painter.setPen(QPen(accent, 2));
    painter.drawPath(path);
    painter.restore();
}

void DayTimetableWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The rows fill the new height before the bars are decided, so that a bar the old height
    // asked for does not stay.
    model_.viewportResized(viewport()->width(), viewport()->height());
    contentChanged();
}

void DayTimetableWidget::scrollContentsBy(int, int)
{
    const QPointF origin = offset();
    model_.viewport().updateOrigin({ origin.x(), origin.y() });
    placeHeaderControls();
    placeRowStandIns();
    viewport()->update();
}

void DayTimetableWidget::wheelEvent(QWheelEvent* event)
{
    model_.userScrolled();
    QAbstractScrollArea::wheelEvent(event);
}

bool DayTimetableWidget::overResizeHandle(QPointF point) const
{
    const double edge = model_.nameColumnWidth();
    return point.x() >= edge - resizeHandleWidth && point.x() < edge;
}

// A click on a header of the name column: its texts take none; the closed group's header on
// today opens or closes the group. (Its sort picker is a button of its own.)
bool DayTimetableWidget::headerClick(QPointF point)
{
    if (point.x() >= model_.nameColumnWidth() || point.y() < model_.topHeight())
        return false;
    const Point inColumn { point.x(), point.y() - model_.topHeight() + offset().y() };
    for (const auto& header : model_.placement().headers) {
        if (inColumn.y < header.y || inColumn.y >= header.y + header.height())
            continue;
        if (DayTimetablePainter::headerLine(model_, header).togglesAt(inColumn))
            model_.clickClosedGroupHeader();
        return true;
    }
    return false;
}

void DayTimetableWidget::placeHeaderControls()
{
    std::size_t shownPickers = 0;
    bool collapsibleShown = false;
    for (const auto& header : model_.placement().headers) {
        const ContextGroupHeaderLine line = DayTimetablePainter::headerLine(model_, header);
        if (line.pickerFrame && header.sortGroup) {
            if (shownPickers == pickers_.size()) {
                pickers_.push_back(new ContextSortPickerButton(
                    [this](ContextRowGroup group, ContextRowOrder order) {
                        if (group == ContextRowGroup::open)
                            model_.setOpenRowOrder(order);
                        else
                            model_.setClosedRowOrder(order);
                    },
                    viewport()));
            }
            ContextSortPickerButton& picker = *pickers_[shownPickers++];
            const ContextRowGroup group = *header.sortGroup;
            picker.setPicker({ group, group == ContextRowGroup::open ? model_.openRowOrder() : model_.closedRowOrder(),
                line.picker == ContextGroupHeaderLine::Picker::compact, model_.language() });
            placeInColumn(picker, *line.pickerFrame);
        }
        if (line.isCollapsible) {
            if (!closedGroupStandIn_)
                closedGroupStandIn_ = new AccessibleStandIn([this] { model_.clickClosedGroupHeader(); }, viewport());
            closedGroupStandIn_->setName(header.title + " " + header.countText(model_.language()));
            placeInColumn(*closedGroupStandIn_, line.header);
            closedGroupStandIn_->lower(); // under the picker
            collapsibleShown = true;
        }
    }
    for (std::size_t index = shownPickers; index < pickers_.size(); ++index)
        pickers_[index]->hide();
    if (closedGroupStandIn_ && !collapsibleShown)
        closedGroupStandIn_->hide();
}

void DayTimetableWidget::placeRowStandIns()
{
    const double from = offset().y();
    const double to = from + viewport()->height() - model_.topHeight();
    const auto& contexts = model_.layout().snapshot.contexts;
    std::size_t shownRows = 0;
    for (const auto& placed : model_.placement().rows) {
        if (placed.y + ContextRowPlacement::rowHeight < from || placed.y > to)
            continue;
        if (shownRows == rowStandIns_.size()) {
            const std::size_t index = shownRows;
            rowStandIns_.emplace_back(new AccessibleStandIn([this, index] { model_.select(rowStandIns_[index].second); }, viewport()), 0);
        }
        auto& [standIn, contextID] = rowStandIns_[shownRows++];
        contextID = placed.id();
        const auto record = contexts.find(contextID);
        standIn->setName(record == contexts.end() ? std::string() : record->second.name);
        standIn->setSelected(model_.selection() == ContextSelection::context(contextID));
        placeInColumn(*standIn, ContextNameRow::make(placed.y, model_.nameColumnWidth(), std::nullopt).button);
        standIn->lower(); // under the marks' stand-ins
        for (const auto& [mark, frame] : DayTimetablePainter::nameLine(model_, placed).marks)
            placeInColumn(markStandIns_.next(ContextNameLine::accessibleName(mark, model_.language())), frame);
    }
    for (std::size_t index = shownRows; index < rowStandIns_.size(); ++index)
        rowStandIns_[index].first->hide();
    markStandIns_.hideRest();
}

bool DayTimetableWidget::showMarkHelp(QPoint point, QPoint globalPoint)
{
    if (point.x() >= model_.nameColumnWidth() || point.y() < model_.topHeight())
        return false;
    const Point inColumn { double(point.x()), point.y() - model_.topHeight() + offset().y() };
    for (const auto& placed : model_.placement().rows) {
        if (inColumn.y < placed.y || inColumn.y >= placed.y + ContextRowPlacement::rowHeight)
            continue;
        const auto mark = DayTimetablePainter::nameLine(model_, placed).markAt(inColumn);
        if (!mark)
            return false;
        ContextMarks::showHelp(*mark, model_.language(), globalPoint, this);
        return true;
    }
    return false;
}

void DayTimetableWidget::placeInColumn(QWidget& control, const Rect& frame) const
{
    const double top = model_.topHeight();
    const QRect shown(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(top + frame.y - offset().y())),
        static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    const int covered = static_cast<int>(std::lround(top)) - shown.top();
    if (covered >= shown.height()) {
        control.hide();
        return;
    }
    control.setGeometry(shown);
    if (covered > 0)
        control.setMask(QRegion(0, covered, shown.width(), shown.height() - covered));
    else
        control.clearMask();
    control.show();
}

void DayTimetableWidget::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier)
        && showContextMenu(point, event->globalPosition().toPoint()))
        return;
    if (overResizeHandle(point)) {
        resizeStart_ = { event->globalPosition().x(), model_.nameColumnWidth() };
        return;
    }
    if (headerClick(point))
        return;
    const QPointF content = point + offset();
    if (const auto inRow = model_.activityRowPoint({ content.x(), content.y() })) {
        model_.clickActivityRow(*inRow);
        return;
    }
    if (const auto name = nameAt(point)) {
        // A name is selected by the click, once the button goes up without a drag: a drag of it
        // towards a merge leaves the selection as it was.
        dragStart_ = { point, *name };
        return;
    }
    if (const auto id = model_.contextID({ content.x(), content.y() }))
        model_.select(*id);
    else
        model_.clearSelection();
}

void DayTimetableWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (dragStart_ && event->buttons().testFlag(Qt::LeftButton)
        && (event->position() - dragStart_->first).manhattanLength() >= QApplication::startDragDistance()) {
        const std::int64_t contextID = dragStart_->second;
        dragStart_.reset();
        startDrag(contextID);
        return;
    }
    if (event->buttons() == Qt::NoButton && drop_.drag() != ContextRowDrop::Drag {}) {
        drop_.reset(); // a drag that ended elsewhere
        viewport()->update();
    }
    if (resizeStart_) {
        const double width = resizeStart_->second + event->globalPosition().x() - resizeStart_->first;
        if (resizeNameColumn_)
            resizeNameColumn_(width);
        else
            model_.nameColumnResized(width);
        return;
    }
    viewport()->setCursor(overResizeHandle(event->position()) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void DayTimetableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    resizeStart_.reset();
    if (const auto start = std::exchange(dragStart_, std::nullopt); start && event->button() == Qt::LeftButton)
        model_.select(start->second);
}

// The context whose name lies under a point of the viewport: in the name column, in a row.
std::optional<std::int64_t> DayTimetableWidget::nameAt(QPointF point) const
{
    if (point.x() >= model_.nameColumnWidth() - resizeHandleWidth || point.y() < model_.topHeight())
        return std::nullopt;
    const QPointF content = point + offset();
    return model_.contextID({ content.x(), content.y() });
}

bool DayTimetableWidget::showContextMenu(QPointF point, QPoint globalPoint)
{
    if (point.y() < model_.topHeight())
        return false;
    const QPointF content = point + offset();
    const auto id = model_.contextID({ content.x(), content.y() });
    return id && showContextMenu(*id, globalPoint);
}

bool DayTimetableWidget::showContextMenu(std::int64_t contextID, QPoint globalPoint)
{
    if (!buildMenu_ || !model_.isActive() || QApplication::activeModalWidget())
        return false;
    if (model_.selection() != ContextSelection::context(contextID))
        model_.select(contextID);
    const auto items = buildMenu_(contextID);
    if (items.empty())
        return false;
    auto* menu = new QMenu(this); // owned by the widget until it closes
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuBuilder::fill(*menu, items, shortcuts_);
    contextMenu_ = menu;
    menu->popup(globalPoint);
    return true;
}

bool DayTimetableWidget::showKeyboardContextMenu()
{
    const auto shown = [](const auto& row) { return !row.first->isHidden(); };
    auto row = std::find_if(rowStandIns_.begin(), rowStandIns_.end(),
        [&](const auto& candidate) { return shown(candidate) && candidate.first->hasFocus(); });
    if (row == rowStandIns_.end())
        row = std::find_if(rowStandIns_.begin(), rowStandIns_.end(), [&](const auto& candidate) {
            return shown(candidate) && model_.selection() == ContextSelection::context(candidate.second);
        });
    if (row == rowStandIns_.end())
        return false;
    const QWidget& standIn = *row->first;
    // Under the row's first line, where its name is.
    const QPoint below(standIn.x() + 12, standIn.y() + static_cast<int>(ContextNameRow::firstLineHeight) + 12);
    return showContextMenu(row->second, viewport()->mapToGlobal(below));
}

void DayTimetableWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The event comes from the viewport or, passed on, from a scroll bar: only a point inside the
    // viewport counts. A keyboard request opens the menu of the row it is meant for.
    if (asksForMenuByKeys(*event)) {
        if (!showKeyboardContextMenu())
            event->ignore();
        return;
    }
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    if (!viewport()->rect().contains(point) || !showContextMenu(point, event->globalPos()))
        event->ignore();
}

void DayTimetableWidget::keyPressEvent(QKeyEvent* event)
{
    if (asksForMenuByKeys(*event) && showKeyboardContextMenu())
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

void DayTimetableWidget::startDrag(std::int64_t contextID)
{
    auto* data = new QMimeData; // the drag owns it
    data->setText(QString::number(contextID));
    auto* drag = new QDrag(this); // deleted by Qt when the drag ends
    drag->setMimeData(data);
    const QPixmap preview = dragPreview(contextID).picture(devicePixelRatioF());
    drag->setPixmap(preview);
    // Beside the pointer, so that the pointer covers none of it.
    drag->setHotSpot(QPoint(-12, static_cast<int>(ContextDragPreview::height / 2)));
    drop_.start(contextID);
    viewport()->update();
    drag->exec(Qt::MoveAction);
    if (drop_.drag() != ContextRowDrop::Drag {}) {
        drop_.exit();
        viewport()->update();
    }
}

ContextDragPreview DayTimetableWidget::dragPreview(std::int64_t contextID) const
{
    const auto& layout = model_.layout();
    const auto record = layout.snapshot.contexts.find(contextID);
    const ContextRecord* context = record == layout.snapshot.contexts.end() ? nullptr : &record->second;
    return { context ? context->name : std::string(),
        context && context->projectID && projects_ ? projects_(*context->projectID) : std::nullopt,
        SystemColors::contextColor(ContextTimeline::colorIndex(contextID, layout)),
        ContextTimeline::isUnproductive(contextID, layout) };
}

ContextRowDrop::Geometry DayTimetableWidget::dropGeometry() const
{
    const QPointF origin = offset();
    return { &model_.placement(), model_.topHeight(), { origin.x(), origin.y() } };
}

void DayTimetableWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this && drop_.validate() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DayTimetableWidget::dragMoveEvent(QDragMoveEvent* event)
{
    const QPointF content = event->position() + offset();
    const bool takes = event->source() == this
        && drop_.update(dropGeometry(), { content.x(), content.y() }, isSheetOpen_ && isSheetOpen_());
    viewport()->update();
    if (takes)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DayTimetableWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    drop_.exit();
    viewport()->update();
}

void DayTimetableWidget::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QPointF content = event->position() + offset();
    const std::string text = event->mimeData()->hasText() ? event->mimeData()->text().toStdString() : std::string();
    const auto merge = drop_.perform(dropGeometry(), { content.x(), content.y() },
        event->mimeData()->hasText() ? std::optional<std::string_view>(text) : std::nullopt);
    viewport()->update();
    event->acceptProposedAction();
    if (merge && confirmMerge_)
        confirmMerge_(merge->first, merge->second);
}

bool DayTimetableWidget::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (showMarkHelp(help->pos(), help->globalPos()))
        return true;
    // Session names over the bars and icons.
    const QPointF content = QPointF(help->pos()) + offset();
    const double rowsY = content.y() - model_.topHeight();
    const double x = content.x() - model_.nameColumnWidth() - DayTimetable::leadIn;
    for (const auto& placed : model_.placement().rows) {
        if (rowsY < placed.y || rowsY >= placed.y + ContextRowPlacement::rowHeight || help->pos().y() < model_.topHeight())
            continue;
        for (const auto& period : placed.row.periods) {
            for (const auto& chip : period.chips) {
                if (x >= chip.x0 - 8 && x < chip.x0 + ContextTimeline::runWidth(chip.x0, chip.x1)) {
                    const std::string name = ContextTimeline::sessionName(chip.sessionID, model_.layout());
                    if (!name.empty()) {
                        QToolTip::showText(
                            help->globalPos(), Qt::convertFromPlainText(QString::fromStdString(name)), this);
                        return true;
                    }
                }
            }
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace quorvel
