#include "SharedUI/ContextEditing/HelperContextEditActions.hpp"

#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

namespace {

boost::asio::awaitable<void> close(
    ContextEditServices services, std::set<std::int64_t> contextIDs, Date at, UsageEvent::CloseSource source)
{
    const auto count = static_cast<std::int64_t>(contextIDs.size());
    auto closeAll = [contextIDs = std::move(contextIDs), at](ContextStore& store) { store.closeContexts(contextIDs, at); };
    auto failed = services.failure("closeContexts");
    if (co_await editStore(services.store(), std::move(closeAll), std::move(failed)))
        services.track(UsageEvent::ContextClosed { source, count });
}

boost::asio::awaitable<bool> reopen(ContextEditServices services, std::set<std::int64_t> contextIDs, Date at)
{
    auto reopenAll = [contextIDs = std::move(contextIDs), at](ContextStore& store) { store.reopenContexts(contextIDs, at); };
    auto failed = services.failure("reopenContexts");
    co_return (co_await editStore(services.store(), std::move(reopenAll), std::move(failed))).has_value();
}

} // namespace

const HelperContextEditActions& HelperContextEditActions::shared()
{
    static const HelperContextEditActions actions(ContextEditServices::shared());
    return actions;
}

boost::asio::awaitable<void> HelperContextEditActions::closeContexts(
    std::set<std::int64_t> contextIDs, Date at, UsageEvent::CloseSource source) const
{
    return close(services(), std::move(contextIDs), at, source);
}

boost::asio::awaitable<bool> HelperContextEditActions::reopenContexts(std::set<std::int64_t> contextIDs, Date at) const
{
    return reopen(services(), std::move(contextIDs), at);
}

} // namespace quorvel
