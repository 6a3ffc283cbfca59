#include "SharedUI/ContextEditing/ContextEditActions.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

namespace {

UsageEvent::Productivity usageProductivity(ContextProductivity productivity)
{
    return productivity == ContextProductivity::productive ? UsageEvent::Productivity::productive
                                                           : UsageEvent::Productivity::unproductive;
}

boost::asio::awaitable<void> correctProductivity(ContextEditServices services, std::int64_t contextID,
    ContextProductivity productivity, UsageEvent::CorrectionSource source)
{
    auto set = [contextID, productivity](ContextStore& store) { return store.setProductivity(contextID, productivity); };
    auto failed = services.failure("setContextProductivity");
    const auto changed = co_await editStore(services.store(), std::move(set), std::move(failed));
    if (changed && *changed)
        services.track(UsageEvent::ProductivityCorrected { usageProductivity(productivity), source });
}

boost::asio::awaitable<void> pin(ContextEditServices services, std::set<std::int64_t> contextIDs, bool pinned, Date at)
{
    auto set = [contextIDs = std::move(contextIDs), pinned, at](ContextStore& store) {
        store.setPinned(contextIDs, pinned, at);
    };
    auto failed = services.failure("setContextsPinned");
    co_await editStore(services.store(), std::move(set), std::move(failed));
}

} // namespace

ContextEditActions::ContextEditActions(ContextEditServices services)
    : services_(std::move(services))
{
}

void ContextEditActions::start(boost::asio::awaitable<void> action) const
{
    boost::asio::co_spawn(services_.executor, std::move(action), boost::asio::detached);
}

boost::asio::awaitable<void> ContextEditActions::setContextProductivity(
    std::int64_t contextID, ContextProductivity productivity, UsageEvent::CorrectionSource source) const
{
    return correctProductivity(services_, contextID, productivity, source);
}

boost::asio::awaitable<void> ContextEditActions::setContextsPinned(
    std::set<std::int64_t> contextIDs, bool pinned, Date at) const
{
    return pin(services_, std::move(contextIDs), pinned, at);
}

} // namespace quorvel
