#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

std::shared_ptr<ContextSplitRequest> ContextSplitRequest::make(StoreSource store)
{
    return std::shared_ptr<ContextSplitRequest>(new ContextSplitRequest(std::move(store)));
}

boost::asio::awaitable<void> ContextSplitRequest::open(std::int64_t contextID, std::optional<std::int64_t> sessionID)
{
    return load(shared_from_this(), contextID, sessionID);
}

boost::asio::awaitable<void> ContextSplitRequest::load(
    std::shared_ptr<ContextSplitRequest> self, std::int64_t contextID, std::optional<std::int64_t> sessionID)
{
    const auto store = self->store_();
    auto readSessions = [contextID](ContextStore& store) { return store.contextSessions(contextID); };
    auto sessions = co_await editStore(store, std::move(readSessions));
    if (!sessions)
        co_return;
    if (sessions->size() < 2) {
        self->isUnavailable.set(true);
        co_return;
    }
    auto readMerged = [contextID](ContextStore& store) { return store.mergedContexts(contextID); };
    auto merged = co_await editStore(store, std::move(readMerged));
    Sheet sheet { .contextID = contextID, .sessions = std::move(*sessions) };
    if (sessionID)
        sheet.checked.insert(*sessionID);
    if (merged)
        sheet.mergedContexts = std::move(*merged);
    self->sheet.set(std::move(sheet));
}

} // namespace quorvel
