#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

} // namespace

const UserDefaults& ContextStore::settings() const
{
    return settings_ ? *settings_ : ContextSettings::standardSettings();
}

std::optional<StatusTiming::State> ContextStore::statusState(std::int64_t contextID)
{
    const auto lock = locked();
    const auto states = connection().query(
        "SELECT status, status_changed_at, pinned, closed_explicitly, productivity FROM contexts WHERE id = ?",
        { contextID }, [](const Row& row) {
            return StatusTiming::State { row.string(0) == "closed", SQLiteValues::optionalDate(row, 1),
                row.int64(2) != 0, row.int64(3) != 0, row.string(4) == "productive" };
        });
    if (states.empty())
        return std::nullopt;
    return states.front();
}

void ContextStore::writeStatusState(const StatusTiming::State& state, std::int64_t contextID)
{
    const auto lock = locked();
    connection().run(
        "UPDATE contexts SET status = ?, status_changed_at = ?, pinned = ?, closed_explicitly = ? WHERE id = ?",
        { std::string(state.isClosed ? "closed" : "open"), SQLiteValues::seconds(state.changedAt),
            SQLiteValues::flag(state.isPinned), SQLiteValues::flag(state.isClosedExplicitly), contextID });
}

ContextStore::PendingStatusChanges ContextStore::pendingStatusChanges()
{
    const auto lock = locked();
    const double idle = ContextSettings::autoCloseInterval(settings());
    const Date now = now_();
    PendingStatusChanges pending;
    pending.latestCapture = lastCaptureTime();
    const auto current = currentContextID();

    struct Candidate {
        std::int64_t id;
        Date lastActivity;
        std::optional<Date> changedAt;
        bool isProductive;
    };
    const auto candidates
        = connection().query("SELECT id, last_activity_at, status_changed_at, productivity FROM contexts "
                             "WHERE status = 'open' AND merged_into IS NULL AND pinned = 0",
            {}, [](const Row& row) {
                return Candidate { row.int64(0), row.date(1), SQLiteValues::optionalDate(row, 2),
                    row.string(3) == "productive" };
            });
    for (const Candidate& candidate : candidates) {
        Date lastActivity = candidate.lastActivity;
        if (current == candidate.id) {
            const Date start = std::max(candidate.changedAt.value_or(lastActivity), lastActivity);
            const auto times
                = connection().query("SELECT captured_at FROM frames WHERE captured_at > ? ORDER BY captured_at",
                    { SQLiteValues::seconds(start) }, [](const Row& row) { return row.date(0); });
            lastActivity = StatusTiming::runEnd(start, times, idle);
        }
        const StatusTiming::State state { false, candidate.changedAt, false, false, candidate.isProductive };
        if (const auto closed = StatusTiming::autoClosed(state, lastActivity, now, idle))
            pending.changes.push_back({ candidate.id, candidate.isProductive, *closed });
    }
    return pending;
}

bool ContextStore::refreshStatuses(const std::map<std::int64_t, StatusTiming::State>& priorStates)
{
    const auto lock = locked();
    const auto pending = pendingStatusChanges();
    for (const PendingStatusChange& change : pending.changes) {
        if (const auto prior = priorStates.find(change.contextID); prior != priorStates.end()) {
            writeStatusState(prior->second, change.contextID);
            continue;
        }
        writeStatusState(change.state, change.contextID);
        if (change.state.changedAt)
            recordClose(change.isProductive, *change.state.changedAt);
    }
    return !pending.changes.empty();
}

void ContextStore::saveStatus(std::int64_t contextID, const StatusTiming::State& state, bool isProductive)
{
    const auto lock = locked();
    writeStatusState(state, contextID);
    if (state.changedAt)
        recordClose(isProductive, *state.changedAt);
}

void ContextStore::recordClose(bool isProductive, Date at)
{
    incrementUsageCount(autoClosedCounter);
    const auto records = openContextCounts(at, Date::distantFuture());
    for (const OpenContextHistory::Record& record : OpenContextHistory::recordsAfterClose(isProductive, at, records))
        insertOpenContextCount(record);
}

std::optional<std::pair<ContextRecord, StatusTiming::State>> ContextStore::resolvedState(std::int64_t contextID)
{
    auto record = resolvedContext(contextID);
    if (!record)
        return std::nullopt;
    const auto state = statusState(record->id);
    if (!state)
        return std::nullopt;
    return std::pair(std::move(*record), *state);
}

void ContextStore::setClosed(std::int64_t contextID, bool close, Date at)
{
    if (!close) {
        reopenContexts({ contextID }, at);
        return;
    }
    transaction([&](Transaction& transaction) {
        const auto resolved = resolvedState(contextID);
        if (!resolved)
            return;
        const auto& [record, state] = *resolved;
        if (!state.isClosed && currentContextID() == record.id)
            setStateValue(StateKeys::returnCardRequestedAt(), at.ceiledToSecond());
        writeStatusState(StatusTiming::closedByUser(state, at), record.id);
        refreshStatuses();
        transaction.markChanged();
    });
}

void ContextStore::reopenContexts(const std::set<std::int64_t>& contextIDs, Date at)
{
    transaction([&](Transaction& transaction) {
        bool changed = false;
        for (const std::int64_t contextID : contextIDs) {
            const auto resolved = resolvedState(contextID);
            if (!resolved)
                continue;
            const auto& [record, state] = *resolved;
            writeStatusState(StatusTiming::reopenedByUser(state, at), record.id);
            connection().run("INSERT OR IGNORE INTO quiet_open_contexts (context_id) VALUES (?)", { record.id });
            changed = true;
        }
        if (!changed)
            return;
        refreshStatuses();
        transaction.markChanged();
    });
}

void ContextStore::closeContexts(const std::set<std::int64_t>& contextIDs, Date at)
{
    transaction([&](Transaction& transaction) {
        bool changed = false;
        for (const std::int64_t contextID : contextIDs) {
            const auto resolved = resolvedState(contextID);
            if (!resolved)
                continue;
            writeStatusState(StatusTiming::closedByUser(resolved->second, at), resolved->first.id);
            changed = true;
        }
        if (!changed)
            return;
        refreshStatuses();
        transaction.markChanged();
    });
}

void ContextStore::setPinned(const std::set<std::int64_t>& contextIDs, bool pinned, Date at)
{
    transaction([&](Transaction& transaction) {
        for (const std::int64_t contextID : contextIDs) {
            const auto record = resolvedContext(contextID);
            if (!record || !record->isOpen() || record->isPinned == pinned)
                continue;
            const auto state = statusState(record->id);
            if (!state)
                continue;
            const auto changed
                = pinned ? std::optional(StatusTiming::pinned(*state, at)) : StatusTiming::unpinned(*state, at);
            if (!changed)
                continue;
            writeStatusState(*changed, record->id);
            transaction.markChanged();
        }
    });
}

std::optional<Date> ContextStore::takeReturnCardRequest()
{
    const auto lock = locked();
    if (!stateDate(StateKeys::returnCardRequestedAt()))
        return std::nullopt;
    return transaction([&] {
        const auto requested = stateDate(StateKeys::returnCardRequestedAt());
        removeStateValue(StateKeys::returnCardRequestedAt().name);
        return requested;
    });
}

} // namespace quorvel
