#include "QuorvelHelper/Monitor/ClosedContextList.hpp"

#include <exception>
#include <optional>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

std::shared_ptr<ClosedContextList> ClosedContextList::make(std::shared_ptr<ContextStore> store, Executor executor)
{
    return std::shared_ptr<ClosedContextList>(new ClosedContextList(std::move(store), std::move(executor)));
}

ClosedContextList::ClosedContextList(std::shared_ptr<ContextStore> store, Executor executor)
    : store_(std::move(store))
    , executor_(std::move(executor))
{
}

void ClosedContextList::setExpanded(bool expanded)
{
    if (expanded == isExpanded_)
        return;
    isExpanded_ = expanded;
    onChange_.notify();
    refresher().request();
}

void ClosedContextList::showMore()
{
    limit_ += pageSize;
    refresher().request();
}

CoalescedWork& ClosedContextList::refresher()
{
    if (!refresher_)
        refresher_ = CoalescedWork::make(executor_, [weak = weak_from_this()]() -> boost::asio::awaitable<void> {
            if (const auto self = weak.lock())
                co_await self->reload();
        });
    return *refresher_;
}

boost::asio::awaitable<void> ClosedContextList::reload()
{
    if (!store_)
        co_return;
    const bool expanded = isExpanded_;
    const std::int64_t limit = limit_;
    const std::int64_t rows = expanded ? limit : 0;

    std::vector<ContextRecord> found;
    try {
        auto query = [rows](ContextStore& store) { return store.closedContexts(rows); };
        found = co_await store_->call(std::move(query));
    } catch (const std::exception&) {
        co_return;
    }
    const bool more = static_cast<std::int64_t>(found.size()) > rows;
    const bool any = !found.empty();
    if (more)
        found.resize(static_cast<std::size_t>(rows));

    std::map<std::int64_t, WorkEnvironment> environments;
    std::map<std::int64_t, Date> stamps;
    for (const ContextRecord& context : found) {
        stamps.emplace(context.id, context.lastActivityAt);
        if (const auto stamp = environmentStamps_.find(context.id);
            stamp != environmentStamps_.end() && stamp->second == context.lastActivityAt) {
            if (const auto known = environments_.find(context.id); known != environments_.end())
                environments.insert(*known);
            continue;
        }
        std::optional<WorkEnvironment> environment;
        try {
            auto lookup = [id = context.id](ContextStore& store) { return store.workEnvironment(id); };
            environment = co_await store_->call(std::move(lookup));
        } catch (const std::exception&) {
            // No environment for this one; the stamp keeps it from being asked again.
        }
        if (environment)
            environments.emplace(context.id, std::move(*environment));
    }

    if (expanded != isExpanded_ || limit != limit_)
        co_return;
    const bool changed = any != hasAny_ || (expanded && more) != hasMore_ || found != contexts_
        || environments != environments_;
    hasAny_ = any;
    hasMore_ = expanded && more;
    contexts_ = std::move(found);
    environments_ = std::move(environments);
    environmentStamps_ = std::move(stamps);
    if (changed)
        onChange_.notify();
}

} // namespace quorvel
