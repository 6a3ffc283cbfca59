#include "SharedUI/FlowBar/TodayTotals.hpp"

#include "AppSupport/CoalescedWork.hpp"
#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/DayUsage.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Clock.hpp"

namespace quorvel {

TodayTotals::TodayTotals(Executor mainExecutor, Sources sources)
    : mainExecutor_(std::move(mainExecutor))
    , sources_(std::move(sources))
    , alive_(std::make_shared<bool>(true))
{
    refresher_ = CoalescedWork::make(mainExecutor_, [this, alive = std::weak_ptr<bool>(alive_)]() -> boost::asio::awaitable<void> {
        if (!alive.expired())
            co_await pass(alive);
    });
    // A context's time another program moved, or the user corrected, shows at once, not at the
    // next tick.
    storeObserver_ = sources_.center->addObserver(ContextStore::didChangeNotification, mainExecutor_,
        [this](const Notification&) {
            if (!clients_.empty())
                refresh();
        });
}

TodayTotals::~TodayTotals() = default;

FlowBarTotals TodayTotals::compute(const DaySnapshot& snapshot, Date dayStart, Date dayEnd, const AppCalendar& calendar, int budget, Date now)
{
    const DayUsage usage(snapshot, dayStart, dayEnd, calendar);
    return FlowBarTotals(DayTotal::split(usage.hours, usage.workSpans, usage.recorded, snapshot.openCounts, budget, dayStart, dayEnd, now));
}

void TodayTotals::setActive(bool active, Client client)
{
    if (active)
        clients_.insert(client);
    else
        clients_.erase(client);
    if (clients_.empty() == !timer_.isPending())
        return;
    timer_.cancel();
    if (clients_.empty())
        return;
    scheduleTick();
    refresh();
}

void TodayTotals::scheduleTick()
{
    timer_ = sources_.clock->scheduleAfter(interval, mainExecutor_, [this] {
        scheduleTick();
        refresh();
    });
}

void TodayTotals::refresh()
{
    refresher_->request();
}

boost::asio::awaitable<void> TodayTotals::pass(std::weak_ptr<bool> alive)
{
    const AppCalendar calendar = sources_.calendar();
    const Date now = sources_.clock->now();
    const Date dayStart = calendar.startOfDay(now);
    const Date dayEnd = calendar.adding(AppCalendar::Component::day, 1, dayStart);
    if (!sources_.store)
        co_return;
    std::optional<DaySnapshot> snapshot;
    try {
        auto load = [dayStart, dayEnd](ContextStore& store) { return store.loadDay(dayStart, dayEnd); };
        snapshot = co_await sources_.store->call(std::move(load));
    } catch (const std::exception&) {
        co_return; // the next tick tries again
    }
    if (alive.expired())
        co_return;
    const FlowBarTotals totals = compute(*snapshot, dayStart, dayEnd, calendar, ContextSettings::productiveBudget(*sources_.standard), now);
    if (totals_ == totals)
        co_return;
    totals_ = totals;
    onChange_.notify();
}

} // namespace quorvel
