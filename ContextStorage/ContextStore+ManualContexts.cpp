#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/ContextStoreError.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

std::set<std::int64_t> idSet(std::vector<std::int64_t> ids)
{
    return { ids.begin(), ids.end() };
}

ContextStore::ProjectChoice projectChoice(const MobileContext::ProjectChoice& choice)
{
    if (!choice.setByUser)
        return std::nullopt;
    return choice.projectID;
}

} // namespace

std::int64_t ContextStore::createContext(const std::string& name, const std::string& about,
    ContextProductivity productivity, const ProjectChoice& project, std::optional<bool> pinned, Date now)
{
    const std::string trimmed = trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty())
        throw ContextStoreError(ContextStoreError::Code::valueNotFound);
    return transaction([&](Transaction& transaction) {
        const std::int64_t id = insertCreatedContext(std::nullopt, trimmed, about, productivity, project, pinned, now);
        transaction.markChanged();
        return id;
    });
}

std::int64_t ContextStore::insertCreatedContext(std::optional<std::int64_t> id, const std::string& name,
    const std::string& about, ContextProductivity productivity, const ProjectChoice& project,
    std::optional<bool> pinned, Date now)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    if (project && *project && !hasRow("SELECT 1 FROM projects WHERE id = ?", { **project }))
        throw ContextStoreError(ContextStoreError::Code::valueNotFound);
    const std::int64_t contextID = insertContextRow({
        .id = id,
        .productivity = productivity,
        .name = name,
        .about = about,
        .createdAt = now,
        .promptVersion = 0,
        .isDetected = false,
        .stage = std::nullopt,
    });
    const bool isProductive = productivity == ContextProductivity::productive;
    writeStatusState({ false, now.ceiledToSecond(), pinned.value_or(isProductive), false, isProductive }, contextID);
    db.run("UPDATE contexts SET name_set_by_user = 1, project_id = ?, project_set_by_user = ? WHERE id = ?",
        { SQLiteValues::optionalInt64(project ? *project : std::nullopt), SQLiteValues::flag(project.has_value()),
            contextID });
    const std::string productivityText(rawValue(productivity));
    db.run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) "
           "VALUES (?, ?, ?, ?)",
        { contextID, productivityText, productivityText, SQLiteValues::seconds(now) });
    db.run("INSERT OR IGNORE INTO quiet_open_contexts (context_id) VALUES (?)", { contextID });
    db.run("INSERT INTO manual_contexts_awaiting_consolidation (context_id) VALUES (?)", { contextID });
    return contextID;
}

int ContextStore::importMobileContexts(const std::vector<MobileContext>& contexts)
{
    if (contexts.empty())
        return 0;
    return transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        const auto projectIDs
            = idSet(db.query("SELECT id FROM projects", {}, [](const Row& row) { return row.int64(0); }));
        const std::int64_t highestDeleted = stateInt64(StateKeys::highestDeletedContext()).value_or(0);

        int created = 0;
        for (const MobileContext& context : contexts) {
            if (hasRow("SELECT 1 FROM mobile_context_imports WHERE context_id = ?", { context.id }))
                continue;
            // An id this store cannot take stays unimported, so that it is tried again rather than lost.
            const char* refusal = nullptr;
            if (context.id <= 0 || context.id > largestImportedID)
                refusal = "outside the ids this store gives out";
            else if (context.id <= highestDeleted)
                refusal = "the id of a deleted context";
            else if (hasRow("SELECT 1 FROM contexts WHERE id = ?", { context.id }))
                refusal = "already in use";
            if (refusal) {
                Log("context").error("The context " + std::to_string(context.id)
                    + " made on the phone is not taken up: its id is " + refusal);
                continue;
            }
            db.run("INSERT INTO mobile_context_imports (context_id) VALUES (?)", { context.id });

            const std::string name = trimmingWhitespaceAndNewlines(context.name);
            const auto productivity = fromRawValue<ContextProductivity>(context.productivity);
            if (!productivity || name.empty())
                continue;
            const auto choice = context.projectChoice([&](std::int64_t id) { return projectIDs.contains(id); });
            insertCreatedContext(context.id, name, "", *productivity, projectChoice(choice), std::nullopt,
                Date(static_cast<double>(context.createdAt) / 1000));
            ++created;
        }
        if (created > 0)
            transaction.markChanged();
        return created;
    });
}

void ContextStore::applyMobileContextChanges(const std::vector<MobileContextChange>& changes)
{
    if (changes.empty())
        return;
    transaction([&](Transaction& transaction) {
        bool changed = false;
        for (const MobileContextChange& change : changes) {
            const auto resolved = resolvedState(change.contextId);
            if (!resolved)
                continue;
            const auto& [record, state] = *resolved;
            const auto next = change.newState(state);
            if (!next)
                continue;
            writeStatusState(*next, record.id);
            if (state.isClosed && !next->isClosed)
                connection().run("INSERT OR IGNORE INTO quiet_open_contexts (context_id) VALUES (?)", { record.id });
            changed = true;
        }
        if (!changed)
            return;
        refreshStatuses();
        transaction.markChanged();
    });
}

std::set<std::int64_t> ContextStore::manualContextsAwaitingConsolidation()
{
    const auto lock = locked();
    return idSet(connection().query("SELECT context_id FROM manual_contexts_awaiting_consolidation", {},
        [](const Row& row) { return row.int64(0); }));
}

std::set<std::int64_t> ContextStore::manualContextsWithNewActivities()
{
    const auto lock = locked();
    const Date since = stateDate(StateKeys::lastConsolidation()).value_or(Date::distantPast());
    return idSet(connection().query("SELECT m.context_id FROM manual_contexts_awaiting_consolidation m\n"
                                    "WHERE EXISTS (SELECT 1 FROM activities a WHERE a.context_id = m.context_id AND "
                                    "a.start_at > ?)",
        { SQLiteValues::seconds(since) }, [](const Row& row) { return row.int64(0); }));
}

} // namespace quorvel
