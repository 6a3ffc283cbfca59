#include "QuorvelHelper/Monitor/ContextMonitorContent.hpp"

#include <algorithm>
#include <map>
#include <string>

#include <QAction>
#include <QDateTime>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QTreeView>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "QuorvelHelper/Monitor/ClosedContextList.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorCellDelegate.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorCornerLineWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorFlowBarWidget.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRowWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorColumns.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorTableModel.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/ContextEditing/ContextEditNoticeWidget.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"
#include "SharedUI/ContextEditing/NewContextSheetWidget.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/ContextEditing/StoreNewContextSheet.hpp"
#include "SharedUI/Contexts/ContextSpentTimes.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

    using Kind = ContextMonitorState::Section::Kind;
    using Column = ContextMonitorTableModel::Column;

    // Drawn in the appearance in effect whenever it shows, dimmed while its action is off.
    QIcon symbolIcon(std::string_view symbol)
    {
        return SymbolIcons::icon(symbol, ColorToken::label);
    }

    constexpr int trailingReturnPadding = 14;

    // Milliseconds to the start of the next minute.
    int untilNextMinute()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        return static_cast<int>(60'000 - now % 60'000) + 1;
    }

} // namespace

ContextMonitorContent::ContextMonitorContent(const ContextMonitorWindow::Sources& sources, QWidget* parent)
    : QWidget(parent)
    , sources_(sources)
{
    const Executor executor = sources_.services.executor;
    auto catalog = sources_.catalog;
    state_ = ContextMonitorState::make({ sources_.watcher, ClosedContextList::make(sources_.store, executor),
        ContextSpentTimes::make(sources_.store, executor),
        [catalog] { return catalog ? catalog->projects() : std::vector<ProjectRecord> {}; }, sources_.standard,
        sources_.center, sources_.services, sources_.store, sources_.calendar, sources_.isInstalled });
    const auto language = sources_.language;
    model_ = new ContextMonitorTableModel({ state_, language, sources_.services.now,
                                              [watcher = sources_.watcher] { return watcher->currentContextID(); } },
        this);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Its buttons and the flow switch show the quieter mark where the keyboard is.
    FocusEffects::switchOff(*toolbar);
    const auto addSpacer = [toolbar] {
        auto* spacer = new QWidget(toolbar);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        toolbar->addWidget(spacer);
    };
    addSpacer();
    if (sources_.flow) {
        flowBar_ = new ContextMonitorFlowBarWidget({ sources_.flow.get(), sources_.todayTotals.get(), sources_.flowDisplay.get(),
                                                       sources_.watcher, sources_.standard, sources_.calendar, sources_.language,
                                                       sources_.services.now },
            toolbar);
        flowBarItem_ = toolbar->addWidget(flowBar_);
        addSpacer();
        flowCallback_ = sources_.flow->onChange().add([this] { updateFlowBar(); });
        if (sources_.flowDisplay)
            displayCallback_ = sources_.flowDisplay->onChange().add([this] { updateFlowBar(); });
        updateFlowBar();
    }
    newAction_ = toolbar->addAction(QString());
    pinAction_ = toolbar->addAction(QString());
    toolbar->addSeparator();
    closeAction_ = toolbar->addAction(QString());
    // A tool bar keeps the keyboard off its buttons; these have no key of their own until the user
    // sets one, so Tab reaches them as it does every other button.
    for (QAction* action : { newAction_, pinAction_, closeAction_ })
        toolbar->widgetForAction(action)->setFocusPolicy(NonTextControls::focusPolicy);
    QtLanguage::follow(*this, [this, language] {
        newAction_->setText(QString::fromStdString(localizedString("newContextAction", language())));
        closeAction_->setText(QString::fromStdString(localizedString("contextCloseAction", language())));
    });
    connect(newAction_, &QAction::triggered, this, [this] { startNewContext(); });
    connect(pinAction_, &QAction::triggered, this, [this] { state_->pinSelectedContexts(state_->selectionPinAction()); });
    connect(closeAction_, &QAction::triggered, this, [this] { state_->closeSelectedContexts(); });

    table_ = new QTreeView(this);
    table_->setModel(model_);
    table_->setItemDelegate(new ContextMonitorCellDelegate(
        *model_, [this](const QModelIndex& index) { return hasKeyboard(index); }, table_));
    table_->setRootIsDecorated(false);
    table_->setItemsExpandable(false);
    table_->setAlternatingRowColors(true);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setUniformRowHeights(true);
    // A reader coming to the table hears what it is before the row it is on: the monitor itself.
    QtLanguage::follow(*table_, [this, language] {
        table_->setAccessibleName(QString::fromStdString(localizedString("contextMonitorTitle", language())));
    });
    // As the system's tables: the selection shows where the user is, and no focus frame marks the
    // current row or the group header that is current when the monitor opens.
    FocusEffects::switchOff(*table_);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll bars only while rows or columns go past the table.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = table_->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setTextElideMode(Qt::ElideRight); // a title too long for its column ends in an ellipsis
    header->setSortIndicator(Column::lastActivity, Qt::DescendingOrder);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::PreventContextMenu);
    const auto saved = ContextMonitorColumns::savedWidths(*sources_.standard);
    for (int column = 0; column < Column::count; ++column) {
        const auto width = saved.find(std::string(ContextMonitorColumns::names[column]));
        const auto limits = ContextMonitorColumns::limits(column);
        const double wanted = width == saved.end() ? ContextMonitorColumns::startWidths[column] : width->second;
        ownWidths_[column] = static_cast<int>(std::clamp(wanted, limits.minimum, limits.maximum));
        header->resizeSection(column, ownWidths_[column]);
    }
    header->setSectionResizeMode(Column::returnColumn, QHeaderView::Fixed);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (isFitting_)
            return;
        ownWidths_[column] = size;
        fitTable(column);
        saveColumnWidths();
    });
    table_->viewport()->installEventFilter(this); // its width changes: the columns fit it again
    new ContextMonitorCornerLineWidget(*table_);
    new ContextMonitorColumnFitter(
        *table_, [this](int column) { return contentWidths(column); }, &ContextMonitorColumns::limits);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChangedInView(); });
    connect(table_, &QTreeView::clicked, this, [this](const QModelIndex& index) { actOnHeader(index); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!isSyncingSelection_ && model_->headerKind(current) != keyboardHeader_)
            keyboardHeader_.reset(); // the pointer moved on, or another header came to be current
    });
    table_->installEventFilter(this); // the keys that walk the rows and fold the groups
    // The list has the keyboard when the monitor opens, ahead of the tool bar's stops: the arrows
    // walk it from the first press.
    table_->setFocus(Qt::OtherFocusReason);
    connect(table_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { activated(index); });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const auto items = state_->menuItems(state_->selection());
        if (items.empty())
            return;
        QMenu menu(this);
        const auto ids = state_->selection();
        for (const auto& item : items) {
            if (const auto pin = item.pinAction()) {
                auto* action = menu.addAction(symbolIcon(*pin == PinAction::unpin ? "pin.slash" : "pin"),
                    QString::fromStdString(contextPinActionTitle(*pin == PinAction::unpin, sources_.language())));
                action->setShortcut(userKey(ShortcutAction::monitorPin));
                connect(action, &QAction::triggered, this, [this, pin, ids] {
                    sources_.services.track(UsageEvent::ButtonClicked { UsageEvent::Control::contextMonitorMenuPin });
                    state_->applyPinAction(*pin, ids);
                });
            } else {
                auto* action = menu.addAction(symbolIcon("arrow.uturn.backward"),
                    QString::fromStdString(localizedString("contextReopenAction", sources_.language())));
                action->setShortcut(userKey(ShortcutAction::monitorClose));
                connect(action, &QAction::triggered, this, [this, ids] {
                    sources_.services.track(UsageEvent::ButtonClicked { UsageEvent::Control::contextMonitorMenuReopen });
                    state_->reopenContexts(ids);
                });
            }
        }
        menu.exec(table_->viewport()->mapToGlobal(point));
    });

    closeKey_ = new QAction(this);
    addAction(closeKey_);
    connect(closeKey_, &QAction::triggered, this, [this] { state_->pressCloseKey(); });
    returnKey_ = new QAction(this);
    addAction(returnKey_);
    connect(returnKey_, &QAction::triggered, this, [this] { returnTo(state_->selectionReturnEnvironment()); });

    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, [this] { window()->close(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(table_, 1);
    chartRow_ = new ContextMonitorChartRowWidget(chartRowNow(), this);
    layout->addWidget(chartRow_);
    if (sources_.feedback)
        layout->addWidget(new ContextEditNoticeWidget(sources_.feedback, sources_.language, this));

    stateCallback_ = state_->onChange().add([this] { reload(); });
    if (sources_.center)
        settingsObserver_ = sources_.center->addObserver(UserDefaults::didChangeNotification, sources_.services.executor,
            [weak = QPointer<ContextMonitorContent>(this)](const Notification&) {
                if (weak)
                    weak->reloadCharts();
            });
    minute_.setSingleShot(true);
    connect(&minute_, &QTimer::timeout, this, [this] {
        state_->minuteTick();
        minute_.start(untilNextMinute());
    });
    minute_.start(untilNextMinute());
    state_->minuteTick();
    // The table's headers, groups and cells, the toolbar's titles and the charts.
    QtLanguage::followChanges(*this, [this] { reload(); });
}

ContextMonitorContent::~ContextMonitorContent()
{
    if (sources_.flow)
        sources_.flow->onChange().remove(flowCallback_);
    if (sources_.flowDisplay)
        sources_.flowDisplay->onChange().remove(displayCallback_);
    if (sources_.todayTotals)
        sources_.todayTotals->setActive(false, { TodayTotals::Client::Kind::contextMonitor });
    // A store read under way keeps the state a moment longer than this view.
    state_->onChange().remove(stateCallback_);
    if (newContextSheet_)
        newContextSheet_->close();
}

void ContextMonitorContent::reload()
{
    if (isSyncingSelection_) {
        updateActions(); // the view's own selection: nothing else to redraw
        return;
    }
    isSyncingSelection_ = true;
    // The reset folds every group and empties the list for a moment; the list keeps the user's
    // place once the groups are open and laid out again.
    const int scrolled = table_->verticalScrollBar()->value();
    // The keyboard stays where it was: on its header, or on its context while that is listed.
    const QModelIndex wasCurrent = table_->currentIndex();
    const auto currentHeader = model_->headerKind(wasCurrent);
    const auto currentID = model_->contextID(wasCurrent);
    model_->reload();
    for (int row = 0; row < model_->rowCount(); ++row) {
        table_->setFirstColumnSpanned(row, {}, true);
        table_->setExpanded(model_->index(row, 0), true);
    }
    table_->doItemsLayout();
    table_->verticalScrollBar()->setValue(scrolled);
    QItemSelection selected;
    for (const std::int64_t id : state_->selection())
        if (const QModelIndex index = model_->indexOf(id); index.isValid())
            selected.select(index, index.siblingAtColumn(Column::count - 1));
    table_->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
    QModelIndex current = currentID ? model_->indexOf(*currentID) : model_->headerIndex(currentHeader);
    if (!current.isValid() && !selected.isEmpty())
        current = selected.indexes().front();
    if (current.isValid()) {
        table_->setAutoScroll(false); // the list keeps the user's place, not the keyboard's
        table_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        table_->setAutoScroll(true);
    }
    if (current != model_->headerIndex(keyboardHeader_))
        keyboardHeader_.reset();
    isSyncingSelection_ = false;
    placeReturnButtons();
    updateActions();
    reloadCharts();
}

void ContextMonitorContent::updateFlowBar()
{
    if (!flowBar_)
        return;
    const bool recording = sources_.flow->isRecordingEnabled();
    flowBarItem_->setVisible(recording);
    if (sources_.todayTotals)
        sources_.todayTotals->setActive(
            recording && flowBar_->content().needsTotals(), { TodayTotals::Client::Kind::contextMonitor });
}

void ContextMonitorContent::reloadCharts()
{
    auto row = chartRowNow();
    chartRow_->setVisible(row.shows.any());
    if (row.shows.any())
        chartRow_->setRow(std::move(row));
}

ContextMonitorChartRow ContextMonitorContent::chartRowNow() const
{
    return ContextMonitorChartRow::make({ .workTime = state_->workTime(),
        .openCounts = sources_.watcher->openCountRecords(),
        .productiveCount = sources_.watcher->productivityCounts().productive,
        .budget = ContextSettings::productiveBudget(*sources_.standard),
        .now = sources_.services.now(),
        .calendar = sources_.calendar(),
        .language = sources_.language(),
        .shows = ContextMonitorChartRow::Flags::read(*sources_.standard) });
}

bool ContextMonitorContent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress && walk(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == table_->viewport() && event->type() == QEvent::Resize)
        fitTable();
    return QWidget::eventFilter(watched, event);
}

void ContextMonitorContent::fitTable(std::optional<int> held)
{
    QHeaderView* header = table_->header();
    const auto shown = ContextMonitorColumns::shownWidths(ownWidths_, table_->viewport()->width(), held);
    isFitting_ = true;
    for (int column = 0; column < Column::count; ++column)
        if (header->sectionSize(column) != shown[column])
            header->resizeSection(column, shown[column]);
    isFitting_ = false;
    // A column the user widens past all the room the others can give keeps what there is room for.
    if (held)
        ownWidths_[*held] = std::min(ownWidths_[*held], shown[*held]);
}

void ContextMonitorContent::saveColumnWidths()
{
    std::map<std::string, double> widths;
    for (int column = 0; column < Column::count; ++column)
        widths.emplace(ContextMonitorColumns::names[column], ownWidths_[column]);
    try {
        ContextMonitorColumns::saveWidths(*sources_.standard, widths);
    } catch (const std::exception&) {
        // The widths are a convenience; the next change tries again.
    }
}

std::vector<double> ContextMonitorContent::contentWidths(int column) const
{
    std::vector<double> widths;
    QStyleOptionViewItem option;
    option.initFrom(table_->viewport());
    option.font = table_->font();
    option.features = QStyleOptionViewItem::HasDisplay;
    for (int section = 0; section < model_->rowCount(); ++section) {
        const QModelIndex parent = model_->index(section, 0);
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex index = model_->index(row, column, parent);
            const double indent = column == 0 ? table_->indentation() : 0;
            widths.push_back(table_->itemDelegateForIndex(index)->sizeHint(option, index).width() + indent);
        }
    }
    return widths;
}

void ContextMonitorContent::selectionChangedInView()
{
    if (isSyncingSelection_)
        return;
    std::set<std::int64_t> ids;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        if (const auto id = model_->contextID(index))
            ids.insert(*id);
    isSyncingSelection_ = true;
    state_->setSelection(std::move(ids));
    isSyncingSelection_ = false;
}

void ContextMonitorContent::actOnHeader(const QModelIndex& index)
{
    const auto kind = model_->headerKind(index);
    if (!kind)
        return;
    switch (*kind) {
    case Kind::productive:
        state_->toggleGroup(ContextProductivity::productive);
        break;
    case Kind::unproductive:
        state_->toggleGroup(ContextProductivity::unproductive);
        break;
    case Kind::closed:
        state_->toggleClosedGroup();
        break;
    case Kind::showMore:
        state_->showMoreClosed();
        break;
    }
}

bool ContextMonitorContent::walk(const QKeyEvent& key)
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false; // Shift and the arrows widen the selection as in every list
    const QModelIndex current = table_->currentIndex();
    const auto header = keyboardHeader_ && model_->headerKind(current) == keyboardHeader_ ? keyboardHeader_ : std::nullopt;
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool down = key.key() == Qt::Key_Down;
        QModelIndex next;
        if (current.isValid()) {
            next = down ? table_->indexBelow(current) : table_->indexAbove(current);
        } else { // nothing has the keyboard yet: the first press selects the first context
            for (QModelIndex row = model_->index(0, 0); row.isValid() && !next.isValid(); row = table_->indexBelow(row))
                if (model_->contextID(row))
                    next = row;
        }
        if (next.isValid())
            moveTo(next.siblingAtColumn(0));
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!header)
            return false;
        actOnHeader(current);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        if (!header)
            return false;
        const auto& section = model_->sections().at(static_cast<std::size_t>(current.row()));
        if (*header != Kind::showMore && section.isCollapsed == (key.key() == Qt::Key_Right))
            actOnHeader(current);
        return true;
    }
    default:
        return false;
    }
}

void ContextMonitorContent::moveTo(const QModelIndex& index)
{
    keyboardHeader_ = model_->headerKind(index);
    if (keyboardHeader_) {
        table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Clear);
        table_->viewport()->update();
    } else {
        table_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    table_->scrollTo(index);
}

bool ContextMonitorContent::hasKeyboard(const QModelIndex& index) const
{
    return keyboardHeader_ && table_->hasFocus() && index == table_->currentIndex()
        && model_->headerKind(index) == keyboardHeader_;
}

void ContextMonitorContent::headerClicked(int column)
{
    const auto key = ContextMonitorTableModel::sortKey(column);
    auto order = state_->sortOrder();
    if (key)
        state_->setSortOrder({ !order.empty() && order.front().key == *key ? ContextMonitorSort { *key, !order.front().ascending }
                                                                          : ContextMonitorSort::firstClick(*key) });
    // The header flips its indicator on any click; it shows the state's order instead.
    const ContextMonitorSort current = state_->sortOrder().front();
    for (int section = 0; section < Column::count; ++section)
        if (ContextMonitorTableModel::sortKey(section) == current.key)
            table_->header()->setSortIndicator(section, current.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ContextMonitorContent::activated(const QModelIndex& index)
{
    if (index.column() == Column::returnColumn)
        return;
    const auto id = model_->contextID(index);
    if (!id)
        return;
    const auto target = state_->detailTarget({ *id });
    if (!target || !sources_.showContextInMainApp)
        return;
    sources_.services.track(UsageEvent::ButtonClicked { UsageEvent::Control::contextMonitorShowDetail });
    sources_.showContextInMainApp(*target);
}

void ContextMonitorContent::updateActions()
{
    const auto language = sources_.language();
    const PinAction pin = state_->selectionPinAction();
    const bool unpin = pin == PinAction::unpin;
    newAction_->setIcon(symbolIcon("plus"));
    closeAction_->setIcon(symbolIcon("checkmark"));
    pinAction_->setIcon(symbolIcon(unpin ? "pin.slash" : "pin"));
    pinAction_->setText(QString::fromStdString(contextPinActionTitle(unpin, language)));
    pinAction_->setEnabled(pin != PinAction::unavailable);
    closeAction_->setEnabled(!state_->selectedOpenIDs().empty());
    closeKey_->setEnabled(state_->isCloseKeyEnabled());
    returnKey_->setEnabled(state_->selectionReturnEnvironment().has_value());

    // The toolbar's close button carries no key; the close key does.
    const auto key = [this](ShortcutAction action) { return userKey(action); };
    newAction_->setShortcut(key(ShortcutAction::monitorNewContext));
    pinAction_->setShortcut(key(ShortcutAction::monitorPin));
    closeKey_->setShortcut(key(ShortcutAction::monitorClose));
    returnKey_->setShortcut(key(ShortcutAction::monitorReturn));
    const auto help = [this](const std::string& text, ShortcutAction action) {
        return QString::fromStdString(sources_.shortcuts ? sources_.shortcuts->textWithShortcut(text, action) : text);
    };
    newAction_->setToolTip(help(localizedString("newContextAction", language), ShortcutAction::monitorNewContext));
    pinAction_->setToolTip(help(contextPinHelpText(unpin, language), ShortcutAction::monitorPin));
    closeAction_->setToolTip(help(localizedString("contextCloseAction", language), ShortcutAction::monitorClose));
}

void ContextMonitorContent::placeReturnButtons()
{
    // The model was reset, which dropped the previous buttons.
    for (int section = 0; section < model_->rowCount(); ++section) {
        const QModelIndex parent = model_->index(section, 0);
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex cell = model_->index(row, Column::returnColumn, parent);
            const auto id = model_->contextID(cell);
            const auto environment = id ? state_->returnEnvironment(*id) : std::nullopt;
            if (!environment)
                continue;
            auto* holder = new QWidget;
            auto* layout = new QHBoxLayout(holder);
            layout->setContentsMargins(0, 0, trailingReturnPadding, 0);
            layout->addStretch();
            auto* button = new ContextReturnButtonWidget(
                environment->bundleID, [this, environment] { returnTo(environment); }, sources_.language);
            // A cell's button is no Tab stop: Tab leaves the table, whose selected row returns by
            // the return key, and a reader, which finds the table's cells, never loses the keyboard.
            button->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(button);
            table_->setIndexWidget(cell, holder);
        }
    }
}

void ContextMonitorContent::returnTo(const std::optional<WorkEnvironment>& environment)
{
    if (!environment)
        return;
    if (isDoubleClickEvent()) {
        if (sources_.openEnvironmentIfLaunched)
            sources_.openEnvironmentIfLaunched(*environment);
        return;
    }
    if (sources_.openEnvironment && sources_.openEnvironment(*environment))
        sources_.services.track(UsageEvent::ContextReturned { UsageEvent::ReturnSource::contextMonitor });
}

QKeySequence ContextMonitorContent::userKey(ShortcutAction action) const
{
    const auto sequence = sources_.shortcuts && !state_->isAddingContext() ? sources_.shortcuts->keyboardShortcut(action)
                                                                           : std::nullopt;
    return sequence.value_or(QKeySequence());
}

void ContextMonitorContent::startNewContext()
{
    sources_.services.track(UsageEvent::ButtonClicked { UsageEvent::Control::contextMonitorAdd });
    if (newContextSheet_ || !sources_.catalog)
        return;
    state_->setAddingContext(true);
    auto dismiss = [weak = QPointer<ContextMonitorContent>(this)] {
        if (weak && weak->newContextSheet_)
            weak->newContextSheet_->close();
    };
    newContext_ = std::make_unique<StoreNewContextSheet>(
        sources_.catalog, sources_.services, [] {}, dismiss, sources_.language);
    auto* sheet = new NewContextSheetWidget(newContext_->sheet(), window());
    connect(sheet, &QDialog::finished, this, [this] {
        newContextSheet_ = nullptr;
        state_->setAddingContext(false);
    });
    newContextSheet_ = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

} // namespace quorvel
