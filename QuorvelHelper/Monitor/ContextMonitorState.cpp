#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"

#include <algorithm>
#include <iterator>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Monitor/ClosedContextList.hpp"
#include "SharedUI/Contexts/ContextSpentTimes.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"

namespace quorvel {

namespace {

    std::string_view collapseKey(ContextProductivity productivity)
    {
        return productivity == ContextProductivity::unproductive ? ContextSettings::Keys::monitorUnproductiveCollapsed
                                                                 : ContextSettings::Keys::monitorProductiveCollapsed;
    }

    template <class Ids> std::set<std::int64_t> intersection(const std::set<std::int64_t>& set, const Ids& ids)
    {
        std::set<std::int64_t> result;
        for (const std::int64_t id : set)
            if (ids.contains(id))
                result.insert(id);
        return result;
    }

    std::set<std::int64_t> united(std::set<std::int64_t> a, const std::set<std::int64_t>& b)
    {
        a.insert(b.begin(), b.end());
        return a;
    }

    // Reopens and, when the store did not take it, lets the ids go again.
    boost::asio::awaitable<void> reopen(HelperContextEditActions actions, std::set<std::int64_t> targets, Date at,
        std::function<void(const std::set<std::int64_t>&)> failed)
    {
        auto reopening = actions.reopenContexts(targets, at);
        const bool reopened = co_await std::move(reopening);
        if (!reopened)
            failed(targets);
    }

} // namespace

std::shared_ptr<ContextMonitorState> ContextMonitorState::make(Sources sources)
{
    const auto state = std::shared_ptr<ContextMonitorState>(new ContextMonitorState(std::move(sources)));
    state->start();
    return state;
}

ContextMonitorState::ContextMonitorState(Sources sources)
    : sources_(std::move(sources))
    , actions_(sources_.services)
{
}

ContextMonitorState::~ContextMonitorState()
{
    sources_.watcher->onChange().remove(watcherCallback_);
    sources_.closedList->onChange().remove(closedCallback_);
    sources_.spentTimes->onChange().remove(timesCallback_);
}

void ContextMonitorState::start()
{
    watcherCallback_ = sources_.watcher->onChange().add([this] { refresh(); });
    closedCallback_ = sources_.closedList->onChange().add([this] { refresh(); });
    timesCallback_ = sources_.spentTimes->onChange().add([this] { onChange_.notify(); });
    if (sources_.center)
        storeObserver_ = sources_.center->addObserver(ContextStore::didChangeNotification, sources_.services.executor,
            [weak = weak_from_this()](const Notification&) {
                if (const auto self = weak.lock())
                    self->sources_.closedList->refresher().request();
            });
    lastOpenIDs_ = openIDs();
    lastVisible_ = visibleRowIDs();
    sources_.closedList->refresher().request();
    refresh();
}

void ContextMonitorState::trackClick(UsageEvent::Control control) const
{
    if (sources_.services.track)
        sources_.services.track(UsageEvent::ButtonClicked { control });
}

void ContextMonitorState::setSelection(std::set<std::int64_t> ids)
{
    selection_ = std::move(ids);
    onChange_.notify();
}

void ContextMonitorState::setSortOrder(std::vector<ContextMonitorSort> order)
{
    sortOrder_ = std::move(order);
    onChange_.notify();
}

void ContextMonitorState::setAddingContext(bool adding)
{
    isAddingContext_ = adding;
    onChange_.notify();
}

bool ContextMonitorState::isCollapsed(ContextProductivity productivity) const
{
    return sources_.standard->boolean(collapseKey(productivity));
}

void ContextMonitorState::toggleGroup(ContextProductivity productivity)
{
    trackClick(UsageEvent::Control::contextMonitorGroupToggle);
    sources_.standard->set(collapseKey(productivity), !isCollapsed(productivity));
    refresh();
}

void ContextMonitorState::toggleClosedGroup()
{
    trackClick(UsageEvent::Control::contextMonitorClosedToggle);
    sources_.closedList->setExpanded(!sources_.closedList->isExpanded());
}

void ContextMonitorState::showMoreClosed()
{
    trackClick(UsageEvent::Control::contextMonitorClosedMore);
    sources_.closedList->showMore();
}

std::vector<std::int64_t> ContextMonitorState::openIDs() const
{
    std::vector<std::int64_t> ids;
    for (const ContextRecord& context : sources_.watcher->openContexts())
        ids.push_back(context.id);
    return ids;
}

std::optional<WorkEnvironment> ContextMonitorState::returnEnvironment(std::int64_t id) const
{
    const auto& open = sources_.watcher->environments();
    const auto& closed = sources_.closedList->environments();
    const auto found = open.find(id);
    const WorkEnvironment* environment = found != open.end() ? &found->second : nullptr;
    if (!environment)
        if (const auto other = closed.find(id); other != closed.end())
            environment = &other->second;
    if (!environment || !sources_.isInstalled || !sources_.isInstalled(environment->bundleID))
        return std::nullopt;
    return *environment;
}

std::optional<WorkEnvironment> ContextMonitorState::selectionReturnEnvironment() const
{
    if (selection_.size() != 1 || !visibleRowIDs().contains(*selection_.begin()))
        return std::nullopt;
    return returnEnvironment(*selection_.begin());
}

std::vector<ContextMonitorRow> ContextMonitorState::openRows() const
{
    const auto projects = sources_.projects ? sources_.projects() : std::vector<ProjectRecord> {};
    std::vector<ContextMonitorRow> rows;
    for (const ContextRecord& context : sources_.watcher->openContexts())
        rows.push_back(ContextMonitorRow::make(context, projects, sources_.spentTimes->seconds()));
    sortContextMonitorRows(rows, sortOrder_);
    return rows;
}

std::vector<ContextMonitorRow> ContextMonitorState::closedRows() const
{
    if (!sources_.closedList->isExpanded())
        return {};
    const auto open = openIDs();
    const auto projects = sources_.projects ? sources_.projects() : std::vector<ProjectRecord> {};
    std::vector<ContextMonitorRow> rows;
    for (const ContextRecord& context : sources_.closedList->contexts())
        if (std::ranges::find(open, context.id) == open.end())
            rows.push_back(ContextMonitorRow::make(context, projects, sources_.spentTimes->seconds()));
    return rows;
}

std::vector<ContextMonitorState::Section> ContextMonitorState::sections() const
{
    std::vector<Section> sections;
    const auto open = openRows();
    for (const auto productivity : { ContextProductivity::productive, ContextProductivity::unproductive }) {
        Section section;
        section.kind = productivity == ContextProductivity::productive ? Section::Kind::productive
                                                                       : Section::Kind::unproductive;
        section.isCollapsed = isCollapsed(productivity);
        for (const ContextMonitorRow& row : open)
            if (row.context.productivity == productivity) {
                ++section.count;
                if (!section.isCollapsed)
                    section.rows.push_back(row);
            }
        if (section.count > 0)
            sections.push_back(std::move(section));
    }
    const ClosedContextList& closed = *sources_.closedList;
    if (closed.hasAny()) {
        auto rows = closedRows();
        sections.push_back({ Section::Kind::closed, rows.size(), !closed.isExpanded(), std::move(rows) });
        if (closed.isExpanded() && closed.hasMore())
            sections.push_back({ Section::Kind::showMore, 0, false, {} });
    }
    return sections;
}

std::set<std::int64_t> ContextMonitorState::visibleRowIDs() const
{
    std::set<std::int64_t> ids;
    for (const ContextRecord& context : sources_.watcher->openContexts())
        if (!isCollapsed(context.productivity))
            ids.insert(context.id);
    for (const ContextMonitorRow& row : closedRows())
        ids.insert(row.id());
    return ids;
}

std::set<std::int64_t> ContextMonitorState::timedContextIDs() const
{
    const auto open = openIDs();
    std::set<std::int64_t> ids(open.begin(), open.end());
    if (sources_.closedList->isExpanded())
        for (const ContextRecord& context : sources_.closedList->contexts())
            ids.insert(context.id);
    return ids;
}

std::set<std::int64_t> ContextMonitorState::selectedOpenIDs() const
{
    const auto open = openIDs();
    return intersection(selection_, std::set<std::int64_t>(open.begin(), open.end()));
}

PinAction ContextMonitorState::selectionPinAction() const
{
    std::vector<bool> pinned;
    for (const ContextRecord& context : sources_.watcher->openContexts())
        if (selection_.contains(context.id) && context.isOpen())
            pinned.push_back(context.isPinned);
    return pinAction(pinned);
}

std::vector<ContextMonitorMenu::Item> ContextMonitorState::menuItems(const std::set<std::int64_t>& ids) const
{
    const auto closed = closedRows();
    std::vector<ContextMonitorMenu::Target> targets;
    for (const std::int64_t id : intersection(ids, visibleRowIDs())) {
        const auto& open = sources_.watcher->openContexts();
        if (const auto found = std::ranges::find(open, id, &ContextRecord::id); found != open.end())
            targets.push_back({ false, found->isOpen() ? std::optional(found->isPinned) : std::nullopt });
        else if (std::ranges::find(closed, id, &ContextMonitorRow::id) != closed.end())
            targets.push_back({ true, std::nullopt });
    }
    return ContextMonitorMenu::items(targets);
}

std::optional<std::int64_t> ContextMonitorState::detailTarget(const std::set<std::int64_t>& ids) const
{
    const auto visible = intersection(ids, visibleRowIDs());
    if (visible.size() != 1)
        return std::nullopt;
    return *visible.begin();
}

void ContextMonitorState::closeSelectedContexts()
{
    auto ids = selectedOpenIDs();
    const Date now = sources_.services.now();
    setSelection({});
    if (!ids.empty())
        actions_.start(actions_.closeContexts(std::move(ids), now, UsageEvent::CloseSource::contextMonitor));
}

void ContextMonitorState::applyPinAction(PinAction action, std::set<std::int64_t> ids)
{
    if (action == PinAction::unavailable)
        return;
    actions_.start(actions_.setContextsPinned(std::move(ids), action == PinAction::pin, sources_.services.now()));
}

void ContextMonitorState::pinSelectedContexts(PinAction action)
{
    trackClick(UsageEvent::Control::contextMonitorPin);
    applyPinAction(action, selection_);
}

void ContextMonitorState::reopenContexts(const std::set<std::int64_t>& ids)
{
    std::set<std::int64_t> targets;
    for (const ContextMonitorRow& row : closedRows())
        if (ids.contains(row.id()))
            targets.insert(row.id());
    if (targets.empty())
        return;
    const Date now = sources_.services.now();
    reopening_.insert(targets.begin(), targets.end());
    auto failed = [weak = weak_from_this()](const std::set<std::int64_t>& ids) {
        const auto self = weak.lock();
        if (!self)
            return;
        for (const std::int64_t id : ids)
            self->reopening_.erase(id);
        self->refresh();
    };
    actions_.start(reopen(actions_, std::move(targets), now, std::move(failed)));
}

bool ContextMonitorState::isCloseKeyEnabled() const
{
    if (!selectedOpenIDs().empty())
        return true;
    return std::ranges::any_of(closedRows(), [this](const ContextMonitorRow& row) { return selection_.contains(row.id()); });
}

void ContextMonitorState::pressCloseKey()
{
    if (!isCloseKeyEnabled())
        return;
    if (!selectedOpenIDs().empty()) {
        closeSelectedContexts();
        return;
    }
    trackClick(UsageEvent::Control::contextMonitorReopen);
    reopenContexts(selection_);
}

void ContextMonitorState::minuteTick()
{
    sources_.spentTimes->setContextIDs(timedContextIDs());
    sources_.spentTimes->refresher().request();
    if (!workTimeLoader_)
        workTimeLoader_ = CoalescedWork::make(sources_.services.executor, [weak = weak_from_this()]() -> boost::asio::awaitable<void> {
            if (const auto self = weak.lock())
                co_await self->loadWorkTime();
        });
    workTimeLoader_->request();
    onChange_.notify();
}

boost::asio::awaitable<void> ContextMonitorState::loadWorkTime()
{
    if (!sources_.store || !sources_.calendar)
        co_return;
    const AppCalendar calendar = sources_.calendar();
    const Date start = calendar.startOfDay(sources_.services.now());
    const Date end = calendar.adding(AppCalendar::Component::day, 1, start);
    WorkTime found;
    try {
        auto query = [start, end](ContextStore& store) { return store.workTime(start, end); };
        found = co_await sources_.store->call(std::move(query));
    } catch (const std::exception&) {
        co_return; // the last figures stay; the next minute asks again
    }
    if (found == workTime_)
        co_return;
    workTime_ = std::move(found);
    onChange_.notify();
}

void ContextMonitorState::refresh()
{
    // Rows that left the table are deselected, unless they are on their way back from a reopen.
    const auto visible = visibleRowIDs();
    if (visible != lastVisible_) {
        selection_ = intersection(selection_, united(visible, reopening_));
        lastVisible_ = visible;
    }
    const auto open = openIDs();
    if (open != lastOpenIDs_) {
        const std::set<std::int64_t> now(open.begin(), open.end());
        for (const std::int64_t id : lastOpenIDs_)
            if (!now.contains(id))
                selection_.erase(id); // closed here or elsewhere: deselected even when listed as closed
        for (const std::int64_t id : open)
            reopening_.erase(id);
        selection_ = intersection(selection_, united(visible, reopening_));
        lastOpenIDs_ = open;
    }
    if (auto timed = timedContextIDs(); timed != lastTimed_) {
        lastTimed_ = timed;
        sources_.spentTimes->setContextIDs(std::move(timed));
        sources_.spentTimes->refresher().request();
    }
    onChange_.notify();
}

} // namespace quorvel
