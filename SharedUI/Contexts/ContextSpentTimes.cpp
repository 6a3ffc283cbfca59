#include "SharedUI/Contexts/ContextSpentTimes.hpp"

#include "AppSupport/CoalescedWork.hpp"

namespace quorvel {

std::shared_ptr<ContextSpentTimes> ContextSpentTimes::make(std::shared_ptr<ContextStore> store, Executor executor)
{
    return std::shared_ptr<ContextSpentTimes>(new ContextSpentTimes(std::move(store), std::move(executor)));
}

ContextSpentTimes::ContextSpentTimes(std::shared_ptr<ContextStore> store, Executor executor)
    : store_(std::move(store))
    , executor_(std::move(executor))
{
}

CoalescedWork& ContextSpentTimes::refresher()
{
    if (!refresher_)
        refresher_ = CoalescedWork::make(executor_, [weak = weak_from_this()]() -> boost::asio::awaitable<void> {
            if (const auto self = weak.lock())
                co_await self->refresh();
        });
    return *refresher_;
}

boost::asio::awaitable<void> ContextSpentTimes::refresh()
{
    if (!store_)
        co_return;
    ContextStore::SpentSeconds result;
    try {
        auto count = [ids = contextIDs_, cache = counted_](ContextStore& store) { return store.spentSeconds(ids, cache); };
        result = co_await store_->call(std::move(count));
    } catch (const std::exception&) {
        co_return; // the last good figures stay
    }
    for (auto& [activityID, activity] : result.cache)
        counted_.insert_or_assign(activityID, std::move(activity));
    if (result.totals == seconds_)
        co_return;
    seconds_ = std::move(result.totals);
    onChange_.notify();
}

} // namespace quorvel
