#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

} // namespace

std::vector<ContextRecord> ContextStore::openContexts()
{
    const auto lock = locked();
    const auto pending = pendingStatusChanges();
    if (!pending.changes.empty()) {
        transaction([&](Transaction& transaction) {
            if (refreshStatuses())
                transaction.markChanged();
        });
    }
    auto contexts = queryContexts(" AND status = 'open' ORDER BY last_activity_at DESC", {});
    if (!pending.latestCapture)
        return contexts;
    const auto current = currentContextID();
    for (ContextRecord& record : contexts) {
        if (record.id == current)
            record.lastActivityAt = std::max(record.lastActivityAt, *pending.latestCapture);
    }
    return contexts;
}

ContextRecord ContextStore::raisingLastActivity(ContextRecord record)
{
    const auto lock = locked();
    const auto latestCapture = lastCaptureTime();
    if (!latestCapture || !record.isOpen() || currentContextID() != record.id)
        return record;
    record.lastActivityAt = std::max(record.lastActivityAt, *latestCapture);
    return record;
}

ContextStore::OpenContextsTakingQuiet ContextStore::openContextsTakingQuiet()
{
    const auto lock = locked();
    OpenContextsTakingQuiet result { openContexts(), {} };
    const bool hasQuiet
        = !connection()
               .query("SELECT 1 FROM quiet_open_contexts LIMIT 1", {}, [](const Row& row) { return row.int64(0); })
               .empty();
    if (!hasQuiet)
        return result;
    return transaction([&] {
        OpenContextsTakingQuiet taken { openContexts(), {} };
        const auto quiet = connection().query(
            "SELECT context_id FROM quiet_open_contexts", {}, [](const Row& row) { return row.int64(0); });
        for (const std::int64_t contextID : quiet) {
            if (const auto record = resolvedContext(contextID))
                taken.quietIDs.insert(record->id);
        }
        connection().run("DELETE FROM quiet_open_contexts");
        return taken;
    });
}

} // namespace quorvel
