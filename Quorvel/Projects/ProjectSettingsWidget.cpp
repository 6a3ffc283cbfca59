#include "Quorvel/Projects/ProjectSettingsWidget.hpp"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Projects/ProjectIconCircleWidget.hpp"
#include "Quorvel/Projects/ProjectSheetWidget.hpp"
#include "Quorvel/Settings/SettingsListButtons.hpp"
#include "SharedUI/Sheets/AlertBox.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Widgets/ScrollIntoView.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

Rect windowFrame(const QWidget& widget)
{
    const QPoint origin = widget.mapTo(widget.window(), QPoint(0, 0));
    return { static_cast<double>(origin.x()), static_cast<double>(origin.y()), static_cast<double>(widget.width()),
        static_cast<double>(widget.height()) };
}

ProjectIconCircle rowCircle(const ProjectRecord& project)
{
    return { std::string(project.iconSymbol()), project.projectColor(), ProjectRowWidget::circleSize };
}

} // namespace

ProjectRowWidget::ProjectRowWidget(
    ProjectRecord project, Hooks hooks, std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent)
    , project_(std::move(project))
    , hooks_(std::move(hooks))
    , circle_(new ProjectIconCircleWidget(rowCircle(project_), this))
    , name_(new QLabel(this))
    , edit_(SettingsListButtons::rowButton(
          "pencil", [language] { return localizedString("commonEdit", language()); }, this))
    , delete_(SettingsListButtons::rowButton(
          "trash", [language] { return localizedString("commonDelete", language()); }, this))
    , slide_(new QPropertyAnimation(this, "pos", this))
{
    slide_->setDuration(static_cast<int>(slideSeconds * 1000));
    slide_->setEasingCurve(QEasingCurve::InOutCubic);
    auto* line = new QHBoxLayout(this); // owned by this widget
    line->setContentsMargins(12, 7, 12, 7);
    line->setSpacing(10);
    auto* handle = new QLabel(this);
    SymbolIcons::show(*handle, "line.3.horizontal", 12, ColorToken::tertiaryLabel);
    handle->setAccessibleName({});
    line->addWidget(handle);
    line->addWidget(circle_);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(QtFonts::font(TextStyle::body));
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(name_, 1);
    line->addWidget(edit_);
    line->addWidget(delete_);
    QObject::connect(edit_, &QToolButton::clicked, this, [this] { hooks_.onEdit(project_); });
    QObject::connect(delete_, &QToolButton::clicked, this, [this] { hooks_.onDelete(project_); });
    showName();
}

void ProjectRowWidget::setProject(ProjectRecord project)
{
    if (project == project_)
        return;
    project_ = std::move(project);
    circle_->setCircle(rowCircle(project_));
    showName();
}

void ProjectRowWidget::showName()
{
    // One line: a long name ends in an ellipsis, line breaks show as spaces.
    QString name = QString::fromStdString(project_.name);
    name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideRight, std::max(name_->width(), 40)));
    name_->setToolTip(name);
}

void ProjectRowWidget::reportFrame()
{
    if (slide_->state() != QAbstractAnimation::Running) {
        hooks_.onRowFrame(project_.id, windowFrame(*this));
        return;
    }
    const QPoint place = parentWidget()->mapTo(window(), slide_->endValue().toPoint());
    hooks_.onRowFrame(project_.id,
        { static_cast<double>(place.x()), static_cast<double>(place.y()), static_cast<double>(width()),
            static_cast<double>(height()) });
}

void ProjectRowWidget::slideFrom(QPoint shownAt)
{
    slide_->stop();
    const QPoint place = pos();
    if (shownAt == place)
        return;
    slide_->setStartValue(shownAt);
    slide_->setEndValue(place);
    slide_->start();
}

void ProjectRowWidget::stopSliding()
{
    slide_->stop();
}

const QAbstractAnimation* ProjectRowWidget::slide() const
{
    return slide_->state() == QAbstractAnimation::Running ? slide_ : nullptr;
}

void ProjectRowWidget::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ProjectRowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    pressed_ = false;
    const std::int64_t id = project_.id;
    hooks_.onDragStart(id);
    auto* drag = new QDrag(this); // owned by this row; Qt deletes it when the session ends
    auto* data = new QMimeData; // owned by the drag
    data->setText(QString::fromStdString(ProjectReorder::payload(id)));
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->setHotSpot(pressedAt_);
    // The hooks outlive this row's deletion by a concurrent change: they belong to the page.
    const Hooks hooks = hooks_;
    drag->exec(Qt::MoveAction);
    hooks.onDragEnd(id);
}

void ProjectRowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    reportFrame();
}

void ProjectRowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showName();
    reportFrame();
}

// The scrolled list: it tells the page where it is and takes the drags of its own rows.
class ProjectSettingsWidget::List : public QScrollArea {
public:
    List(ProjectSettingsWidget& owner, QWidget* parent)
        : QScrollArea(parent)
        , owner_(owner)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        viewport()->installEventFilter(this);
    }

    void reportFrame() { owner_.page().reorder().formFrame = windowFrame(*viewport()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The pointer back over the list with no button down: a drag that ended elsewhere is over.
        if (watched == viewport() && event->type() == QEvent::Enter && QApplication::mouseButtons() == Qt::NoButton)
            owner_.endDrag();
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        reportFrame();
    }

    void moveEvent(QMoveEvent* event) override
    {
        QScrollArea::moveEvent(event);
        reportFrame();
    }

    void dragEnterEvent(QDragEnterEvent* event) override { dragMoveEvent(event); }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!isOwnDrag(*event)) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        moved(event->position());
    }

    void dragLeaveEvent(QDragLeaveEvent*) override { owner_.page().reorder().dragExited(); }

    void dropEvent(QDropEvent* event) override
    {
        if (!isOwnDrag(*event)) {
            event->ignore();
            return;
        }
        const QMimeData* data = event->mimeData();
        const std::optional<std::string> text
            = data && data->hasText() ? std::optional(data->text().toStdString()) : std::nullopt;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        owner_.page().reorder().finishDrop(text);
    }

private:
    // Only a row of this list, while the page knows of its drag.
    bool isOwnDrag(const QDropEvent& event) const
    {
        const auto* source = qobject_cast<const QWidget*>(event.source());
        return source && isAncestorOf(source) && owner_.page().reorder().acceptsDrop();
    }

    void moved(QPointF location)
    {
        reportFrame();
        QPointer<ProjectSettingsWidget> owner(&owner_);
        owner_.page().reorder().dragMoved({ location.x(), location.y() },
            [owner](std::optional<std::int64_t> id, ProjectReorder::Edge anchor) {
                if (owner)
                    owner->scrollTo(id, anchor);
            });
    }

    ProjectSettingsWidget& owner_;
};

ProjectSettingsWidget::ProjectSettingsWidget(std::shared_ptr<ProjectSettingsPage> page, QWidget* parent)
    : QWidget(parent)
    , page_(std::move(page))
{
    auto* outer = new QVBoxLayout(this); // owned by this widget, as everything below
    outer->setContentsMargins(0, 0, 0, 0);
    list_ = new List(*this, this);
    outer->addWidget(list_);
    scrollAnimation_ = new QPropertyAnimation(list_->verticalScrollBar(), "value", this);
    scrollAnimation_->setDuration(static_cast<int>(ProjectReorder::scrollSeconds * 1000));
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 20, 20, 20);
    auto* box = new GroupBoxWidget(body);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 4, 0, 4);
    boxColumn->setSpacing(0);
    auto* rowsHolder = new QWidget(box);
    rows_ = new QVBoxLayout(rowsHolder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    boxColumn->addWidget(rowsHolder);

    add_ = SettingsListButtons::addButton(
        [this] { return localizedString("projectSettingsAdd", page_->language()); }, box);
    QObject::connect(add_, &QToolButton::clicked, this, [this] { page_->add(); });
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(8, 4, 8, 4);
    addRow->addWidget(add_);
    addRow->addStretch();
    boxColumn->addLayout(addRow);

    bodyColumn->addWidget(box);
    bodyColumn->addStretch();
    list_->setWidget(body);
    // Rows report their frames when they move inside the list; scrolling moves them all.
    QObject::connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportFrames(); });

    page_->scrollTo = [self = QPointer<ProjectSettingsWidget>(this)](std::int64_t id) {
        if (!self)
            return;
        self->scrollAnimation_->stop();
        if (ProjectRowWidget* added = self->row(id))
            scrollIntoView(*self->list_, *added);
    };
    listener_ = page_->onChange().add([this] { refresh(); });
    rebuildRows();
}

ProjectSettingsWidget::~ProjectSettingsWidget()
{
    page_->onChange().remove(listener_);
    page_->scrollTo = nullptr;
    delete sheet_;
    delete confirmation_;
}

QScrollArea& ProjectSettingsWidget::scrollArea() const
{
    return *list_;
}

const QAbstractAnimation* ProjectSettingsWidget::scrolling() const
{
    return scrollAnimation_->state() == QAbstractAnimation::Running ? scrollAnimation_ : nullptr;
}

ProjectRowWidget* ProjectSettingsWidget::row(std::int64_t projectID) const
{
    const auto found = rowWidgets_.find(projectID);
    return found == rowWidgets_.end() ? nullptr : found->second;
}

std::vector<ProjectRowWidget*> ProjectSettingsWidget::rows() const
{
    std::vector<ProjectRowWidget*> shown;
    for (int index = 0; index < rows_->count(); ++index) {
        if (auto* widget = dynamic_cast<ProjectRowWidget*>(rows_->itemAt(index)->widget()))
            shown.push_back(widget);
    }
    return shown;
}

void ProjectSettingsWidget::endDrag()
{
    auto& reorder = page_->reorder();
    reorder.endDrag();
    reorder.dragging.reset();
}

void ProjectSettingsWidget::rebuildRows()
{
    const auto& projects = page_->projects();
    // Where the kept rows are drawn now: those that change place slide from there when the change
    // moves rows with an animation.
    std::map<ProjectRowWidget*, QPoint> shownAt;
    for (auto& [id, widget] : rowWidgets_) {
        widget->stopSliding();
        shownAt.emplace(widget, widget->pos());
    }
    // Rows are kept and moved, not made anew, so that a dragged row lives through its drag.
    std::map<std::int64_t, ProjectRowWidget*> kept;
    for (const auto& project : projects) {
        ProjectRowWidget* widget = row(project.id);
        if (widget) {
            widget->setProject(project);
            rowWidgets_.erase(project.id);
        } else {
            QPointer<ProjectSettingsWidget> self(this);
            widget = new ProjectRowWidget(
                project,
                { .onEdit = [this](const ProjectRecord& edited) { page_->edit(edited); },
                    .onDelete = [this](const ProjectRecord& deleted) { page_->askToDelete(deleted); },
                    .onDragStart = [this](std::int64_t id) { page_->reorder().dragging = id; },
                    .onDragEnd =
                        [self](std::int64_t) {
                            if (self)
                                self->endDrag();
                        },
                    .onRowFrame = [this](std::int64_t id, Rect frame) { page_->reorder().rowFrames[id] = frame; } },
                [page = page_] { return page->language(); }, rows_->parentWidget());
        }
        kept.emplace(project.id, widget);
    }
    for (auto& [id, widget] : rowWidgets_) {
        rows_->removeWidget(widget);
        widget->hide();
        widget->deleteLater(); // a row's button may be what led here
    }
    rowWidgets_ = std::move(kept);
    for (const auto& project : projects) {
        ProjectRowWidget* widget = rowWidgets_.at(project.id);
        rows_->removeWidget(widget);
        rows_->addWidget(widget);
        widget->show(); // a new row at once, so that the list counts it when it is brought into view
    }
    if (!page_->movesAnimated())
        return;
    rows_->activate(); // every row at its new place, from which it is drawn back to slide there
    for (auto& [id, widget] : rowWidgets_) {
        if (const auto found = shownAt.find(widget); found != shownAt.end())
            widget->slideFrom(found->second);
    }
}

void ProjectSettingsWidget::reportFrames()
{
    list_->reportFrame();
    for (auto& [id, widget] : rowWidgets_)
        widget->reportFrame();
}

void ProjectSettingsWidget::scrollTo(std::optional<std::int64_t> projectID, ProjectReorder::Edge anchor)
{
    QWidget* target = projectID ? static_cast<QWidget*>(row(*projectID)) : add_;
    if (!target)
        return;
    const QPoint top = target->mapTo(list_->widget(), QPoint(0, 0));
    QScrollBar* bar = list_->verticalScrollBar();
    const int value = anchor == ProjectReorder::Edge::top ? top.y() : top.y() + target->height() - list_->viewport()->height();
    const int clamped = std::clamp(value, bar->minimum(), bar->maximum());
    if (scrollAnimation_->state() == QAbstractAnimation::Running && scrollAnimation_->endValue().toInt() == clamped)
        return; // already on its way there: starting again from a whole point could stall short of it
    scrollAnimation_->stop();
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(clamped);
    scrollAnimation_->start();
}

void ProjectSettingsWidget::refresh()
{
    rebuildRows();
    presentSheet();
    presentConfirmation();
}

void ProjectSettingsWidget::presentSheet()
{
    if ((!page_->isAddingProject() && !page_->editingProject()) || sheet_)
        return;
    auto closer = std::make_shared<QPointer<ProjectSheetWidget>>();
    auto model = page_->makeSheet([closer] {
        if (*closer)
            (*closer)->close();
    });
    auto* dialog = new ProjectSheetWidget(std::move(model), this);
    *closer = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, this, [this] {
        sheet_ = nullptr;
        page_->sheetClosed();
    });
    sheet_ = dialog;
    dialog->open();
}

void ProjectSettingsWidget::presentConfirmation()
{
    const auto& confirmation = page_->deleteConfirmation();
    if (!confirmation || confirmation_)
        return;
    auto* alert = new AlertBox(window()); // owned by the window until it closes
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setText(QString::fromStdString(confirmation->title));
    alert->setInformativeText(QString::fromStdString(confirmation->message));
    QPushButton* confirm = alert->addButton(QString::fromStdString(confirmation->deleteButton), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QString::fromStdString(confirmation->cancelButton), QMessageBox::RejectRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    QObject::connect(alert, &QMessageBox::finished, this, [this, alert, confirm] {
        confirmation_ = nullptr;
        if (alert->clickedButton() == confirm)
            page_->confirmDelete();
        else
            page_->cancelDelete();
    });
    confirmation_ = alert;
    alert->open();
}

} // namespace quorvel
