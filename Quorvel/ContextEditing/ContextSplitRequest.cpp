#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"

#include <algorithm>

#include "ContextStorage/ContextStore.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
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

boost::asio::awaitable<std::optional<std::int64_t>> ContextSplitRequest::split(const MainContextEditActions& actions,
    Uuid sheetID, std::int64_t contextID, std::vector<SessionRecord> sessions, SessionSplitDestination destination,
    ShownDay shown)
{
    return move(shared_from_this(), actions, sheetID, contextID, std::move(sessions), std::move(destination),
        std::move(shown));
}

boost::asio::awaitable<std::optional<std::int64_t>> ContextSplitRequest::move(std::shared_ptr<ContextSplitRequest> self,
    MainContextEditActions actions, Uuid sheetID, std::int64_t contextID, std::vector<SessionRecord> sessions,
    SessionSplitDestination destination, ShownDay shown)
{
    auto splitting = actions.splitSessions(std::move(sessions), contextID, std::move(destination));
    const auto receiverID = co_await std::move(splitting);
    if (!receiverID)
        co_return std::nullopt;
    if (self->sheet.get() && self->sheet.get()->id == sheetID)
        self->sheet.set(std::nullopt);
    if (co_await self->isVisible(*receiverID, shown))
        self->pendingSelection.set(*receiverID);
    co_return receiverID;
}

boost::asio::awaitable<bool> ContextSplitRequest::isVisible(std::int64_t contextID, const ShownDay& shown) const
{
    const auto store = store_();
    if (!store)
        co_return false;
    auto readSessions = [contextID](ContextStore& store) { return store.contextSessions(contextID); };
    const auto sessions = co_await editStore(store, std::move(readSessions));
    auto readContext = [contextID](ContextStore& store) { return store.context(contextID); };
    const auto context = co_await editStore(store, std::move(readContext));
    if (context && *context && (*context)->status == ContextStatus::open
        && shown.calendar.isDateInSameDay(shown.day, shown.now))
        co_return true;
    Date dayEnd = shown.day;
    try {
        dayEnd = shown.calendar.adding(AppCalendar::Component::day, 1, shown.day);
    } catch (const CalendarError&) {
        // a day that cannot be counted on ends where it starts: no session overlaps it
    }
    if (!sessions)
        co_return false;
    co_return std::any_of(sessions->begin(), sessions->end(),
        [&](const SessionRecord& session) { return session.start < dayEnd && session.end > shown.day; });
}

} // namespace quorvel
