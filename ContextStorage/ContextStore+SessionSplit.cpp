#include "ContextCore/Sync/Registration+Schema.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

} // namespace

std::vector<SessionRecord> ContextStore::contextSessions(std::int64_t contextID)
{
    const auto lock = locked();
    return connection().query("SELECT " + std::string(SessionRecord::columns)
            + " FROM sessions WHERE context_id = ? ORDER BY start_at, id",
        { contextID }, SessionRecord::fromRow);
}

std::vector<ContextRecord> ContextStore::mergedContexts(std::int64_t contextID)
{
    const auto lock = locked();
    return connection().query("SELECT " + std::string(ContextRecord::columns)
            + " FROM contexts WHERE merged_into = ? ORDER BY last_activity_at DESC, id DESC",
        { contextID }, ContextRecord::fromRow);
}

std::optional<std::int64_t> ContextStore::splitSessions(
    const std::vector<SessionRecord>& sessions, std::int64_t contextID, const SessionSplitDestination& destination)
{
    return transaction([&](Transaction& transaction) -> std::optional<std::int64_t> {
        const auto source = context(contextID);
        if (!source)
            return std::nullopt;
        const auto* restored = std::get_if<SessionSplit::Restored>(&destination);
        if (restored
            && !hasRow("SELECT 1 FROM contexts WHERE id = ? AND merged_into = ?", { restored->contextID, contextID }))
            return std::nullopt;
        std::string name;
        if (const auto* created = std::get_if<SessionSplit::NewContext>(&destination)) {
            name = trimmingWhitespaceAndNewlines(created->name);
            if (name.empty())
                return std::nullopt;
        }

        // Only sessions the caller saw as they are still stored.
        const auto stored = contextSessions(contextID);
        std::set<std::int64_t> chosen;
        for (const SessionRecord& session : stored) {
            for (const SessionRecord& passed : sessions) {
                if (passed.id == session.id && passed.start == session.start && passed.end == session.end) {
                    chosen.insert(session.id);
                    break;
                }
            }
        }
        if (chosen.empty() || chosen.size() == stored.size())
            return std::nullopt;
        const std::string ids = IdList::sqlList(chosen);

        SQLiteConnection& db = connection();
        const auto spans = db.query("SELECT MIN(start_at), MAX(start_at) FROM activities WHERE context_id = ? AND "
                                    "session_id IN "
                + ids,
            { contextID }, [](const Row& row) {
                return std::pair(SQLiteValues::optionalDate(row, 0), SQLiteValues::optionalDate(row, 1));
            });
        if (spans.empty() || !spans.front().first)
            return std::nullopt;
        const Date earliest = *spans.front().first;
        const Date latest = *spans.front().second;

        const auto sourceRow = db.query("SELECT prompt_version, return_activity_id FROM contexts WHERE id = ?",
            { contextID }, [](const Row& row) { return std::pair(row.int64(0), row.optionalInt64(1)); });
        const std::int64_t promptVersion = sourceRow.empty() ? 0 : sourceRow.front().first;
        const std::optional<std::int64_t> sourceReturn = sourceRow.empty() ? std::nullopt : sourceRow.front().second;

        std::map<std::int64_t, StatusTiming::State> priorStates;
        std::int64_t target = 0;
        if (restored) {
            target = restored->contextID;
            db.run("UPDATE contexts SET merged_into = NULL, created_at = MIN(created_at, ?) WHERE id = ?",
                { SQLiteValues::seconds(earliest), target });
        } else {
            target = insertContextRow({
                .id = std::nullopt,
                .productivity = source->productivity,
                .name = name,
                .about = "",
                .createdAt = earliest,
                .promptVersion = promptVersion,
                .isDetected = true,
                .stage = std::nullopt,
            });
            db.run("UPDATE contexts SET name_set_by_user = 1, project_id = ?, project_set_by_user = ? WHERE id = ?",
                { SQLiteValues::optionalInt64(source->projectID), SQLiteValues::flag(source->isProjectSetByUser),
                    target });
            // Found idle by the refresh, it closes at its creation.
            priorStates[target] = { .isClosed = true,
                .changedAt = earliest,
                .isPinned = false,
                .isClosedExplicitly = false,
                .isProductive = true };
        }

        db.run("UPDATE sessions SET context_id = ? WHERE id IN " + ids, { target });
        db.run("UPDATE activities SET context_id = ? WHERE context_id = ? AND session_id IN " + ids,
            { target, contextID });
        db.run("UPDATE session_flags SET context_id = (SELECT context_id FROM sessions WHERE sessions.id = "
               "session_flags.session_id)\n"
               "WHERE session_id IN (SELECT id FROM sessions WHERE context_id IN (?, ?))",
            { contextID, target });
        db.run("UPDATE contexts SET return_activity_id = (\n"
               "    SELECT id FROM activities WHERE context_id = contexts.id AND id IN (?, contexts.return_activity_id)\n"
               "    ORDER BY end_at DESC, id DESC LIMIT 1\n"
               ") WHERE id IN (?, ?)",
            { SQLiteValues::optionalInt64(sourceReturn), contextID, target });
        db.run("UPDATE contexts SET created_at = MAX(created_at, (SELECT MIN(start_at) FROM activities WHERE "
               "context_id = contexts.id))\n"
               "WHERE id = ? AND (SELECT MIN(start_at) FROM activities WHERE context_id = contexts.id) > ?",
            { contextID, SQLiteValues::seconds(earliest) });
        refreshLastActivity(contextID);
        refreshLastActivity(target);

        if (restored) {
            if (const auto state = statusState(target)) {
                if (const auto reopened = StatusTiming::reopened(*state, latest)) {
                    priorStates[target] = *state;
                    writeStatusState(*reopened, target);
                } else if (const auto record = context(target)) {
                    const double idle = ContextSettings::autoCloseInterval(settings());
                    if (const auto closed = StatusTiming::autoClosed(*state, record->lastActivityAt, now_(), idle))
                        priorStates[target] = *closed;
                }
                db.run(std::string(Registration::enqueuePrefix)
                        + " SELECT 'status_change', id FROM context_status_changes WHERE context_id = ?",
                    { target });
            }
        }

        db.run("INSERT OR IGNORE INTO quiet_open_contexts (context_id) VALUES (?)", { target });
        refreshStatuses(priorStates);
        transaction.markChanged();
        return target;
    });
}

} // namespace quorvel
