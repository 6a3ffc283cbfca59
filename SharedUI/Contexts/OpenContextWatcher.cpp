#include "SharedUI/Contexts/OpenContextWatcher.hpp"

#include <algorithm>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "SharedUI/Icons/SiteIconFetcher.hpp"

namespace quorvel {

namespace {

constexpr const char* modelConnectionsDidChange = "ModelConnectionsDidChange";

} // namespace

std::shared_ptr<OpenContextWatcher> OpenContextWatcher::make(Sources sources, Executor executor)
{
    std::shared_ptr<OpenContextWatcher> watcher(new OpenContextWatcher(std::move(sources), std::move(executor)));
    watcher->refresher_ = CoalescedWork::make(
        watcher->executor_, [weak = std::weak_ptr(watcher)]() -> boost::asio::awaitable<void> {
            if (const auto self = weak.lock())
                co_await self->reload();
        });
    return watcher;
}

OpenContextWatcher::OpenContextWatcher(Sources sources, Executor executor)
    : sources_(std::move(sources))
    , executor_(std::move(executor))
{
}

void OpenContextWatcher::start(Hooks hooks)
{
    hooks_ = std::move(hooks);
    for (const char* name : { ContextStore::didChangeNotification, ContextSettings::autoCloseDidChangeNotification,
             SiteIconFetcher::didSaveIconNotification })
        observers_.push_back(sources_.center->addObserver(name, executor_, [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->requestRefresh();
        }));
    observers_.push_back(
        sources_.center->addObserver(modelConnectionsDidChange, executor_, [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock(); self && self->hooks_.updateStatusItem)
                self->hooks_.updateStatusItem();
        }));
    scheduleTick();
    requestRefresh();
}

void OpenContextWatcher::scheduleTick()
{
    tick_ = sources_.clock->scheduleAfter(tickInterval, executor_, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->scheduleTick();
            self->requestRefresh();
        }
    });
}

void OpenContextWatcher::requestRefresh()
{
    refresher_->request();
}

bool OpenContextWatcher::isReloading() const
{
    return refresher_->isRunning();
}

OpenContextWatcher::ProductivityCounts OpenContextWatcher::productivityCounts() const
{
    ProductivityCounts counts;
    for (const ContextRecord& context : openContexts_)
        ++(context.productivity == ContextProductivity::productive ? counts.productive : counts.unproductive);
    return counts;
}

template <class Value> void OpenContextWatcher::assign(Value& field, Value value)
{
    if (field == value)
        return;
    field = std::move(value);
    onChange_.notify();
}

boost::asio::awaitable<void> OpenContextWatcher::reload()
{
    const auto& store = sources_.store;
    if (!store)
        co_return;
    ContextStore::CurrentContextStatus status;
    ContextStore::OpenContextsTakingQuiet open;
    try {
        auto readStatus = [](ContextStore& store) { return store.currentContextStatus(); };
        status = co_await store->call(std::move(readStatus));
        auto readOpen = [](ContextStore& store) { return store.openContextsTakingQuiet(); };
        open = co_await store->call(std::move(readOpen));
    } catch (const std::exception&) {
        co_return; // nothing changes; the desk return and the close request wait for the next reload
    }

    std::vector<ContextRecord> previous = openContexts_;
    assign(openContexts_, open.contexts);
    if (hooks_.updateStatusItem)
        hooks_.updateStatusItem();

    const std::optional<std::int64_t> currentID
        = status.context ? std::optional<std::int64_t>(status.context->id) : std::nullopt;
    if (hooks_.registrarHasServer && hooks_.currentContextChanged && hooks_.registrarHasServer()) {
        try {
            auto pending = [](ContextStore& store) { return store.hasPendingRegistrations(); };
            const bool hasPending = co_await store->call(std::move(pending));
            std::optional<Date> lastActivity;
            const auto inList = std::find_if(openContexts_.begin(), openContexts_.end(),
                [&](const ContextRecord& context) { return context.id == currentID; });
            if (inList != openContexts_.end())
                lastActivity = inList->lastActivityAt;
            else if (status.context)
                lastActivity = status.context->lastActivityAt;
            hooks_.currentContextChanged(currentID, lastActivity, hasPending);
        } catch (const std::exception&) {
            // the registrar hears of the current context at the next reload
        }
    }

    const auto returnReason = co_await updateReturnBaseline();
    std::vector<ContextRecord> opened;
    if (!hasBaseline_)
        hasBaseline_ = true;
    else
        opened = co_await newlyOpened(previous, open.quietIDs);

    auto environments = co_await loadEnvironments(currentID);
    assign(currentContextID_, currentID);
    if (hooks_.updateStatusItem)
        hooks_.updateStatusItem();
    assign(environments_, environments);
    fetchSiteIcons();

    co_await recordOpenCounts();
    const bool productiveSinceReturn = co_await hasProductiveJudgmentSinceReturn(status.context, status.judgedAt);

    if (hooks_.feedNudge)
        hooks_.feedNudge(NudgeFeed { openContexts_, std::move(opened), status.isUnassigned, status.unproductive,
            returnReason, productiveSinceReturn, status.context, environments_ });
}

boost::asio::awaitable<std::optional<NudgeWindowPolicy::ReturnReason>> OpenContextWatcher::updateReturnBaseline()
{
    std::optional<Date> closedAt;
    try {
        auto take = [](ContextStore& store) { return store.takeReturnCardRequest(); };
        closedAt = co_await sources_.store->call(std::move(take));
    } catch (const std::exception&) {
        // counts as no close request
    }
    const std::optional<Date> deskReturn = std::exchange(pendingDeskReturn_, std::nullopt);
    if (deskReturn) {
        returnBaseline_ = ReturnBaseline { ReturnBaseline::Kind::desk, *deskReturn };
        co_return NudgeWindowPolicy::ReturnReason::desk;
    }
    if (hasBaseline_ && closedAt && ContextSettings::nudgeWindowOnContextClose(*sources_.standard)) {
        returnBaseline_ = ReturnBaseline { ReturnBaseline::Kind::closed, *closedAt };
        co_return NudgeWindowPolicy::ReturnReason::contextClose;
    }
    co_return std::nullopt;
}

boost::asio::awaitable<std::vector<ContextRecord>> OpenContextWatcher::newlyOpened(
    const std::vector<ContextRecord>& previous, const std::set<std::int64_t>& quietIDs)
{
    std::set<std::int64_t> oldIDs;
    for (const ContextRecord& context : previous)
        oldIDs.insert(context.id);
    std::set<std::int64_t> knownIDs = quietIDs;
    for (const std::int64_t oldID : oldIDs) {
        const bool stillOpen = std::any_of(openContexts_.begin(), openContexts_.end(),
            [oldID](const ContextRecord& context) { return context.id == oldID; });
        if (stillOpen)
            continue;
        try {
            auto resolve = [oldID](ContextStore& store) { return store.resolvedContext(oldID); };
            const auto survivor = co_await sources_.store->call(std::move(resolve));
            if (survivor && survivor->id != oldID)
                knownIDs.insert(survivor->id);
        } catch (const std::exception&) {
            // its merge target, when new to the list, counts as newly opened
        }
    }
    std::vector<ContextRecord> opened;
    for (const ContextRecord& context : openContexts_)
        if (!oldIDs.contains(context.id) && !knownIDs.contains(context.id))
            opened.push_back(context);
    co_return opened;
}

boost::asio::awaitable<std::map<std::int64_t, WorkEnvironment>> OpenContextWatcher::loadEnvironments(
    std::optional<std::int64_t> currentID)
{
    std::set<std::int64_t> ids;
    for (const ContextRecord& context : openContexts_)
        ids.insert(context.id);
    if (currentID)
        ids.insert(*currentID);
    // One trip to the store for all of them: with 150 open contexts, a trip each took a third of a
    // reload.
    auto load = [ids = std::move(ids)](ContextStore& store) {
        std::map<std::int64_t, WorkEnvironment> environments;
        for (const std::int64_t id : ids) {
            try {
                if (auto environment = store.workEnvironment(id))
                    environments.emplace(id, std::move(*environment));
            } catch (const std::exception&) {
                // left out: the context cannot be returned to for now
            }
        }
        return environments;
    };
    try {
        co_return co_await sources_.store->call(std::move(load));
    } catch (const std::exception&) {
        co_return std::map<std::int64_t, WorkEnvironment> {}; // none can be returned to for now
    }
}

void OpenContextWatcher::fetchSiteIcons() const
{
    if (!sources_.fetchSiteIcons)
        return;
    std::map<std::int64_t, HostRecord> hosts;
    for (const auto& [id, environment] : environments_)
        if (environment.site)
            hosts.insert_or_assign(environment.site->hostID, environment.site->host);
    sources_.fetchSiteIcons(hosts);
}

boost::asio::awaitable<void> OpenContextWatcher::recordOpenCounts()
{
    const Date now = sources_.clock->now();
    const AppCalendar calendar = sources_.calendar();
    const ProductivityCounts counts = productivityCounts();
    bool wrote = false;
    try {
        auto record = [counts, now, calendar](ContextStore& store) {
            return store.recordOpenContextCount({ counts.productive, counts.unproductive }, now, calendar);
        };
        wrote = co_await sources_.store->call(std::move(record));
    } catch (const std::exception&) {
        // the records are read again below unless they already end with these counts
    }
    if (!wrote && !openCountRecords_.empty()
        && openCountRecords_.back().counts == OpenContextHistory::Counts { counts.productive, counts.unproductive })
        co_return;
    try {
        const Date from = calendar.startOfDay(now);
        auto read = [from](ContextStore& store) { return store.openContextCountRecords(from, Date::distantFuture()); };
        auto records = co_await sources_.store->call(std::move(read));
        assign(openCountRecords_, std::move(records));
    } catch (const std::exception&) {
        // the last records stay
    }
}

boost::asio::awaitable<bool> OpenContextWatcher::hasProductiveJudgmentSinceReturn(
    const std::optional<ContextRecord>& current, std::optional<Date> judgedAt)
{
    if (!returnBaseline_ || !current || current->productivity == ContextProductivity::unproductive || !judgedAt)
        co_return false;
    Date baseline = returnBaseline_->time;
    if (returnBaseline_->kind == ReturnBaseline::Kind::desk) {
        std::optional<Date> firstFrame;
        try {
            auto first = [from = baseline](ContextStore& store) { return store.firstFrameTime(from); };
            firstFrame = co_await sources_.store->call(std::move(first));
        } catch (const std::exception&) {
            co_return false;
        }
        if (!firstFrame)
            co_return false;
        baseline = *firstFrame;
    }
    co_return *judgedAt > baseline;
}

} // namespace quorvel
