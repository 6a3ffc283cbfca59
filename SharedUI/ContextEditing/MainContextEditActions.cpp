#include "SharedUI/ContextEditing/MainContextEditActions.hpp"

#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

namespace {

using Services = ContextEditServices;

boost::asio::awaitable<void> close(Services services, std::int64_t contextID, bool closed, Date at)
{
    auto set = [contextID, closed, at](ContextStore& store) { store.setClosed(contextID, closed, at); };
    auto failed = services.failure("setContextClosed");
    if (co_await editStore(services.store(), std::move(set), std::move(failed)) && closed)
        services.track(UsageEvent::ContextClosed { UsageEvent::CloseSource::mainWindow, 1 });
}

boost::asio::awaitable<void> remove(Services services, std::int64_t contextID)
{
    auto erase = [contextID](ContextStore& store) { store.deleteContext(contextID); };
    auto failed = services.failure("deleteContext");
    if (co_await editStore(services.store(), std::move(erase), std::move(failed)))
        services.track(UsageEvent::contextDeleted);
}

std::optional<UsageEvent::ProjectReassigned> reassignment(
    const ContextRecord& before, const std::optional<std::int64_t>& projectID)
{
    if (before.projectID == projectID)
        return std::nullopt;
    using Assignment = UsageEvent::ProjectAssignment;
    const auto from = !before.projectID ? Assignment::none
        : before.isProjectSetByUser     ? Assignment::user
                                        : Assignment::automatic;
    return UsageEvent::ProjectReassigned { from,
        projectID ? UsageEvent::ProjectTarget::project : UsageEvent::ProjectTarget::none };
}

boost::asio::awaitable<void> assignProject(Services services, std::int64_t contextID, std::optional<std::int64_t> projectID)
{
    const auto store = services.store();
    auto load = [contextID](ContextStore& store) { return store.resolvedContext(contextID); };
    auto loadFailed = services.failure("setContextProject");
    const auto loaded = co_await editStore(store, std::move(load), std::move(loadFailed));
    if (!loaded || !*loaded)
        co_return;
    // The id as the caller gave it: the store follows merges itself.
    auto set = [contextID, projectID](ContextStore& store) { store.setProject(contextID, projectID); };
    auto setFailed = services.failure("setContextProject");
    if (!co_await editStore(store, std::move(set), std::move(setFailed)))
        co_return;
    if (const auto event = reassignment(**loaded, projectID))
        services.track(*event);
}

// Stores a flag through `set`, which answers whether it made a new one; only that is recorded.
// False when the store could not be written.
template <class F>
boost::asio::awaitable<bool> storeFlag(Services services, F set, UsageEvent::FlagTarget target, std::string action)
{
    auto failed = services.failure(std::move(action));
    const auto made = co_await editStore(services.store(), std::move(set), std::move(failed));
    if (!made)
        co_return false;
    if (*made)
        services.track(UsageEvent::ContextFlagged { target });
    co_return true;
}

boost::asio::awaitable<bool> flag(Services services, std::int64_t contextID, std::string reason, DateInterval day, Date at)
{
    auto set = [contextID, reason = std::move(reason), day, at](ContextStore& store) {
        return store.flagContext(contextID, reason, day, at);
    };
    return storeFlag(std::move(services), std::move(set), UsageEvent::FlagTarget::context, "flagContext");
}

boost::asio::awaitable<void> unflag(Services services, std::int64_t contextID)
{
    auto clear = [contextID](ContextStore& store) { store.unflagContext(contextID); };
    auto failed = services.failure("unflagContext");
    co_await editStore(services.store(), std::move(clear), std::move(failed));
}

boost::asio::awaitable<bool> flagOneSession(
    Services services, std::int64_t sessionID, std::int64_t contextID, Date start, std::string reason, Date at)
{
    auto set = [sessionID, contextID, start, reason = std::move(reason), at](ContextStore& store) {
        return store.flagSession(sessionID, contextID, start, reason, at);
    };
    return storeFlag(std::move(services), std::move(set), UsageEvent::FlagTarget::session, "flagSession");
}

boost::asio::awaitable<void> unflagOneSession(Services services, std::int64_t sessionID)
{
    auto clear = [sessionID](ContextStore& store) { store.unflagSession(sessionID); };
    auto failed = services.failure("unflagSession");
    co_await editStore(services.store(), std::move(clear), std::move(failed));
}

boost::asio::awaitable<bool> rename(Services services, std::int64_t contextID, std::string name)
{
    // The store leaves a merged or deleted id alone without a word: that is no saved name.
    auto set = [contextID, name = std::move(name)](ContextStore& store) {
        if (!store.context(contextID))
            return false;
        store.renameContext(contextID, name);
        return true;
    };
    auto failed = services.failure("renameContext");
    const auto renamed = co_await editStore(services.store(), std::move(set), std::move(failed));
    if (!renamed || !*renamed)
        co_return false;
    services.track(UsageEvent::contextRenamed);
    co_return true;
}

boost::asio::awaitable<std::optional<std::int64_t>> merge(Services services, std::int64_t sourceID, std::int64_t targetID)
{
    auto join = [sourceID, targetID](ContextStore& store) { return store.merge(sourceID, targetID); };
    auto failed = services.failure("mergeContext");
    const auto merged = co_await editStore(services.store(), std::move(join), std::move(failed));
    if (!merged || !*merged)
        co_return std::nullopt;
    services.track(UsageEvent::contextMerged);
    co_return *merged;
}

boost::asio::awaitable<std::optional<std::int64_t>> split(
    Services services, std::vector<SessionRecord> sessions, std::int64_t contextID, SessionSplitDestination destination)
{
    const auto target = std::holds_alternative<SessionSplit::Restored>(destination) ? UsageEvent::SplitTarget::restored
                                                                                    : UsageEvent::SplitTarget::newContext;
    auto move = [sessions = std::move(sessions), contextID, destination = std::move(destination)](ContextStore& store) {
        return store.splitSessions(sessions, contextID, destination);
    };
    auto failed = services.failure("splitSessions");
    const auto received = co_await editStore(services.store(), std::move(move), std::move(failed));
    if (!received || !*received)
        co_return std::nullopt;
    services.track(UsageEvent::ContextSplit { target });
    co_return *received;
}

} // namespace

const MainContextEditActions& MainContextEditActions::shared()
{
    static const MainContextEditActions actions(ContextEditServices::shared());
    return actions;
}

boost::asio::awaitable<void> MainContextEditActions::setContextClosed(std::int64_t contextID, bool closed, Date at) const
{
    return close(services(), contextID, closed, at);
}

boost::asio::awaitable<void> MainContextEditActions::deleteContext(std::int64_t contextID) const
{
    return remove(services(), contextID);
}

boost::asio::awaitable<void> MainContextEditActions::setContextProject(
    std::int64_t contextID, std::optional<std::int64_t> projectID) const
{
    return assignProject(services(), contextID, projectID);
}

boost::asio::awaitable<bool> MainContextEditActions::flagContext(
    std::int64_t contextID, std::string reason, DateInterval day) const
{
    return flag(services(), contextID, std::move(reason), day, services().now());
}

boost::asio::awaitable<void> MainContextEditActions::unflagContext(std::int64_t contextID) const
{
    return unflag(services(), contextID);
}

boost::asio::awaitable<bool> MainContextEditActions::flagSession(
    std::int64_t sessionID, std::int64_t contextID, Date start, std::string reason, Date at) const
{
    return flagOneSession(services(), sessionID, contextID, start, std::move(reason), at);
}

boost::asio::awaitable<void> MainContextEditActions::unflagSession(std::int64_t sessionID) const
{
    return unflagOneSession(services(), sessionID);
}

boost::asio::awaitable<bool> MainContextEditActions::renameContext(std::int64_t contextID, std::string name) const
{
    return rename(services(), contextID, std::move(name));
}

boost::asio::awaitable<std::optional<std::int64_t>> MainContextEditActions::mergeContext(
    std::int64_t sourceID, std::int64_t targetID) const
{
    return merge(services(), sourceID, targetID);
}

boost::asio::awaitable<std::optional<std::int64_t>> MainContextEditActions::splitSessions(
    std::vector<SessionRecord> sessions, std::int64_t contextID, SessionSplitDestination destination) const
{
    return split(services(), std::move(sessions), contextID, std::move(destination));
}

} // namespace quorvel
