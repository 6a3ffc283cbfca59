#include "Quorvel/MainWindow/ContentView.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"

namespace quorvel {

std::shared_ptr<ContentView> ContentView::make(Environment environment)
{
    std::shared_ptr<ContentView> view(new ContentView(std::move(environment)));
    view->start();
    return view;
}

ContentView::ContentView(Environment environment)
    : environment_(std::move(environment))
    , selectedDate_(today())
    , dayContexts_(DayContextModel::make(environment_.day))
    , weekAverages_(WeekAverageModel::make(environment_.day))
{
    readStoredWidths();
    readProductiveBudget();
}

ContentView::~ContentView()
{
    dayContexts_->listeners().remove(dayListener_);
    weekAverages_->listeners().remove(weekListener_);
    environment_.openContexts->onChange().remove(openContextsListener_);
}

void ContentView::start()
{
    dayListener_ = dayContexts_->listeners().add([this](DayContextModel::Change change) { dayModelChanged(change); });
    weekListener_ = weekAverages_->listeners().add([this](WeekAverageModel::Change change) {
        if (change == WeekAverageModel::Change::slots)
            refreshStatsDay();
    });
    openContextIDs_.clear();
    for (const auto& context : openContexts())
        openContextIDs_.push_back(context.id);
    openContextsListener_ = environment_.openContexts->onChange().add([this](const std::vector<ContextRecord>& contexts) {
        std::vector<std::int64_t> ids;
        for (const auto& context : contexts)
            ids.push_back(context.id);
        if (ids == openContextIDs_)
            return;
        openContextIDs_ = std::move(ids);
        listeners_.notify(Change::layout);
        applyPendingSelections();
        validateSelection();
    });
    const std::weak_ptr<ContentView> weak = weak_from_this();
    const auto& center = environment_.day.notifications;
    observers_.push_back(center->addObserver(AwayTracker::didReturnNotification, environment_.day.executor,
        [weak](const Notification&) {
            if (const auto view = weak.lock())
                view->awayReturned();
        }));
    observers_.push_back(center->addObserver(SystemTimeChanges::timeZoneDidChangeNotification, environment_.day.executor,
        [weak](const Notification&) {
            if (const auto view = weak.lock())
                view->timeZoneChanged();
        }));
    observers_.push_back(center->addObserver(UserDefaults::didChangeNotification, environment_.day.executor,
        [weak](const Notification&) {
            if (const auto view = weak.lock()) {
                view->readStoredWidths();
                view->readProductiveBudget();
            }
        }));
    dayContexts_->setDate(selectedDate_);
    updateWeekActivity();
}

// MARK: - Days

Date ContentView::today() const
{
    return calendar().startOfDay(environment_.day.clock->now());
}

bool ContentView::isToday(Date date) const
{
    return calendar().isDateInSameDay(date, environment_.day.clock->now());
}

DayContextLayout ContentView::currentLayout() const
{
    if (!isToday(selectedDate_))
        return dayContexts_->layout();
    return dayContexts_->layout().addingRows(openContexts());
}

std::optional<WorkEnvironment> ContentView::selectedEnvironment() const
{
    if (!selection_ || selection_->kind != ContextSelection::Kind::context)
        return std::nullopt;
    const auto& environments = dayContexts_->environments();
    const auto found = environments.find(selection_->id);
    return found == environments.end() ? std::nullopt : found->second;
}

const char* ContentView::nowTitleKey() const
{
    return section_ == MainSection::stats ? "dayNavigationToday" : "dayNavigationNow";
}

void ContentView::setSelectedDate(Date date)
{
    if (date == selectedDate_)
        return;
    selectedDate_ = date;
    listeners_.notify(Change::date);
    selectedDateChanged();
}

void ContentView::selectedDateChanged()
{
    dayContexts_->setDate(selectedDate_);
    updateWeekActivity();
    // A context revealed on the new day takes the selection in one step: clearing it first would
    // tell the timetable that the reveal's context was deselected, and it would drop the reveal.
    const auto revealed = std::exchange(pendingMonitorSelection_, std::nullopt);
    setSelection(revealed ? std::optional(ContextSelection::context(*revealed)) : std::nullopt);
    clearPendingSelections();
    if (revealed) {
        ++followRequest_;
        listeners_.notify(Change::followRequest);
    }
}

void ContentView::updateWeekActivity()
{
    if (section_ == MainSection::stats)
        weekAverages_->activate(selectedDate_);
    else
        weekAverages_->deactivate();
}

void ContentView::selectDate(Date date)
{
    setSelectedDate(date);
}

void ContentView::moveDay(int days)
{
    setSelectedDate(calendar().adding(AppCalendar::Component::day, days, selectedDate_));
}

void ContentView::showToday()
{
    const Date now = today();
    if (selectedDate_ == now)
        return;
    setSelection(std::nullopt);
    setSelectedDate(now);
}

void ContentView::showNow()
{
    showToday();
    ++nowRequest_;
    listeners_.notify(Change::nowRequest);
}

void ContentView::awayReturned()
{
    showToday();
    ++followRequest_;
    listeners_.notify(Change::followRequest);
}

void ContentView::timeZoneChanged()
{
    // A day's start in the old zone falls inside another day of the new one, or between two: the
    // day shown is the one its noon falls on now. So the window keeps the calendar day it showed
    // across shifts of less than 12 hours, and across the date line today becomes the new zone's
    // today; its header, timetable and figures all follow that day from its midnight.
    constexpr double halfDay = 12 * 3600;
    setSelectedDate(calendar().startOfDay(selectedDate_.adding(halfDay)));
}

// MARK: - Sections and selection

void ContentView::setSelection(std::optional<ContextSelection> selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    listeners_.notify(Change::selection);
}

void ContentView::setSection(MainSection section)
{
    if (section == section_)
        return;
    setSelection(std::nullopt);
    clearPendingSelections();
    hasShownStats_ = hasShownStats_ || section == MainSection::stats;
    section_ = section;
    listeners_.notify(Change::section);
    updateWeekActivity();
    if (section == MainSection::stats && environment_.track)
        environment_.track(UsageEvent::statsViewed);
}

void ContentView::newContextSaved()
{
    setSelectedDate(today());
    setSection(MainSection::timeline);
}

void ContentView::setAddingContext(bool adding)
{
    if (adding == isAddingContext_)
        return;
    isAddingContext_ = adding;
    listeners_.notify(Change::addingContext);
}

void ContentView::requestCopy()
{
    ++copyRequest_;
    listeners_.notify(Change::copyRequest);
}

void ContentView::addContextFromToolbar()
{
    if (environment_.trackClick)
        environment_.trackClick(UsageEvent::Control::contextAdd);
    setAddingContext(true);
}

void ContentView::openContextMonitor()
{
    if (environment_.trackClick)
        environment_.trackClick(UsageEvent::Control::contextMonitorOpen);
    if (environment_.showContextMonitor)
        environment_.showContextMonitor();
}

// MARK: - Loads

void ContentView::dayModelChanged(DayContextModel::Change change)
{
    switch (change) {
    case DayContextModel::Change::layout:
    case DayContextModel::Change::environments:
    case DayContextModel::Change::loadedDate:
        listeners_.notify(Change::layout);
        break;
    case DayContextModel::Change::version:
        afterLoad();
        break;
    case DayContextModel::Change::date:
        break;
    }
}

void ContentView::afterLoad()
{
    refreshStatsDay();
    applyPendingSelections();
    validateSelection();
}

void ContentView::clearPendingSelections()
{
    if (pending_.clear)
        pending_.clear();
}

void ContentView::applyPendingSelections()
{
    if (pending_.apply)
        pending_.apply();
}

void ContentView::setEditingText(bool editing)
{
    if (editing == isEditingText_)
        return;
    isEditingText_ = editing;
    listeners_.notify(Change::editingText);
}

void ContentView::refreshStatsDay()
{
    const auto loaded = dayContexts_->loadedDate();
    const auto& slots = weekAverages_->slots();
    if (!loaded || !slots)
        return;
    const auto& days = weekAverages_->days();
    if (std::find(days.begin(), days.end(), calendar().startOfDay(*loaded)) == days.end())
        return; // the averages still belong to another week
    statsDay_ = StatsDay { *loaded, dayContexts_->layout(), days, *slots };
    listeners_.notify(Change::statsDay);
}

void ContentView::validateSelection()
{
    if (dayContexts_->loadedDate() != selectedDate_ || !selection_)
        return; // a load of another day never touches the selection
    const auto layout = currentLayout();
    const auto& snapshot = layout.snapshot;
    const ContextSelection selection = *selection_;
    if (selection.kind == ContextSelection::Kind::activity) {
        const bool present = std::any_of(snapshot.activities.begin(), snapshot.activities.end(),
            [&](const ActivityRecord& activity) { return activity.id == selection.id; });
        if (!present)
            setSelection(std::nullopt);
        return;
    }
    if (!snapshot.contexts.contains(selection.id))
        spawn(reselect(selection.id));
}

void ContentView::spawn(boost::asio::awaitable<void> work)
{
    boost::asio::co_spawn(environment_.day.executor, std::move(work), boost::asio::detached);
}

// MARK: - Revealing

void ContentView::showContext(std::int64_t contextID)
{
    setSection(MainSection::timeline);
    spawn([](std::weak_ptr<ContentView> weak, std::int64_t id) -> boost::asio::awaitable<void> {
        if (const auto view = weak.lock())
            co_await view->reveal(id);
    }(weak_from_this(), contextID));
}

boost::asio::awaitable<void> ContentView::reveal(std::int64_t contextID)
{
    const auto self = shared_from_this();
    std::optional<ContextRecord> record;
    if (const auto reader = environment_.day.reader()) {
        try {
            record = co_await reader->resolvedContext(contextID);
        } catch (const std::exception&) {
            // counts as no such context
        }
    }
    if (!record) {
        // An id the store does not know selects nothing, which would leave an empty inspector;
        // one it could not read is still shown where the shown day holds it.
        if (currentLayout().snapshot.contexts.contains(contextID)) {
            setSelection(ContextSelection::context(contextID));
            ++followRequest_;
            listeners_.notify(Change::followRequest);
        }
        co_return;
    }
    const std::int64_t id = record->id;
    Date day = today();
    if (record->status == ContextStatus::closed) {
        day = calendar().startOfDay(record->lastActivityAt);
        closedReveal_ = ClosedContextReveal { id, ++revealCount_ };
        listeners_.notify(Change::closedReveal);
    }
    if (selectedDate_ == day) {
        // The context is selected whether or not the shown day's copy of it is current: a closed
        // context stays selected so that the timetable opens its group for it.
        setSelection(ContextSelection::context(id));
        ++followRequest_;
        listeners_.notify(Change::followRequest);
    } else {
        pendingMonitorSelection_ = id;
        setSelectedDate(day);
    }
}

boost::asio::awaitable<void> ContentView::reselect(std::int64_t contextID)
{
    const auto self = shared_from_this();
    const auto model = dayContexts_;
    const auto surviving = co_await model->resolvedContextID(contextID);
    const auto layout = currentLayout();
    if (surviving && layout.snapshot.contexts.contains(*surviving))
        setSelection(ContextSelection::context(*surviving));
    else
        setSelection(std::nullopt);
}

// MARK: - Widths

void ContentView::readStoredWidths()
{
    const auto stored = [this](const char* key) {
        const auto value = environment_.defaults->object(key);
        return value ? environment_.defaults->number(key) : defaultStoredWidth;
    };
    const double inspector = stored(inspectorWidthKey);
    const double nameColumn = stored(nameColumnWidthKey);
    if (inspector == storedInspectorWidth_ && nameColumn == storedNameColumnWidth_)
        return;
    storedInspectorWidth_ = inspector;
    storedNameColumnWidth_ = nameColumn;
    listeners_.notify(Change::widths);
    refitInspector();
}

void ContentView::readProductiveBudget()
{
    const int budget = ContextSettings::productiveBudget(*environment_.defaults);
    if (budget == productiveBudget_)
        return;
    productiveBudget_ = budget;
    listeners_.notify(Change::budget);
}

void ContentView::storeWidth(const char* key, double& stored, double width)
{
    if (width != stored) {
        stored = width;
        listeners_.notify(Change::widths);
    }
    try {
        environment_.defaults->set(key, SettingsValue(width));
    } catch (const SettingsError&) {
        // Kept for this window only.
    }
    refitInspector();
}

double ContentView::shownNameColumnWidth() const
{
    return std::min(nameColumnLimit_, std::max(minNameColumnWidth, storedNameColumnWidth_));
}

double ContentView::shownInspectorWidth() const
{
    return fittedInspectorWidth_.value_or(std::max(minInspectorWidth, storedInspectorWidth_));
}

double ContentView::maxInspectorWidth() const
{
    if (!(mainWidth_ > 0))
        return std::numeric_limits<double>::infinity();
    return std::max(minInspectorWidth, mainWidth_ - std::max(dayHeaderWidth_, shownNameColumnWidth()) - 20);
}

void ContentView::refitInspector()
{
    const double width = std::min(maxInspectorWidth(), std::max(minInspectorWidth, storedInspectorWidth_));
    if (fittedInspectorWidth_ == width)
        return;
    fittedInspectorWidth_ = width;
    listeners_.notify(Change::widths);
}

void ContentView::mainWidthChanged(double width)
{
    mainWidth_ = width;
    const double limit = std::max(minNameColumnWidth, std::min(maxNameColumnWidth, width - 200 - 200 - 20));
    if (limit != nameColumnLimit_) {
        nameColumnLimit_ = limit;
        listeners_.notify(Change::widths);
    }
    refitInspector();
}

void ContentView::dayHeaderWidthChanged(double width)
{
    dayHeaderWidth_ = width;
    refitInspector();
}

void ContentView::resizeNameColumn(double proposedWidth)
{
    storeWidth(nameColumnWidthKey, storedNameColumnWidth_,
        std::min(nameColumnLimit_, std::max(minNameColumnWidth, proposedWidth)));
}

void ContentView::dragInspectorDivider(double translation)
{
    if (!inspectorDragStartWidth_) {
        if (translation == 0)
            return;
        inspectorDragStartWidth_ = shownInspectorWidth();
    }
    storeWidth(inspectorWidthKey, storedInspectorWidth_,
        std::min(maxInspectorWidth(), std::max(minInspectorWidth, *inspectorDragStartWidth_ - translation)));
}

void ContentView::endInspectorDrag()
{
    inspectorDragStartWidth_.reset();
}

} // namespace quorvel
