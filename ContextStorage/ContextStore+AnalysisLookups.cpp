#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

} // namespace

std::vector<std::int64_t> ContextStore::contextsWithUnsessionedActivities()
{
    const auto lock = locked();
    return connection().query(
        "SELECT DISTINCT context_id FROM activities WHERE context_id IS NOT NULL AND session_id IS NULL", {},
        [](const Row& row) { return row.int64(0); });
}

std::optional<ContextStore::SessionActivities> ContextStore::sessionBefore(std::int64_t contextID, Date time)
{
    const auto lock = locked();
    auto sessions = connection().query("SELECT " + std::string(SessionRecord::columns)
            + " FROM sessions WHERE context_id = ? AND start_at < ? ORDER BY start_at DESC, id DESC LIMIT 1",
        { contextID, SQLiteValues::seconds(time) }, SessionRecord::fromRow);
    if (sessions.empty())
        return std::nullopt;
    SessionRecord& session = sessions.front();
    auto sessionActivities = activities(session.id);
    return SessionActivities { std::move(session), std::move(sessionActivities) };
}

std::vector<ActivityRecord> ContextStore::activities(std::int64_t sessionID)
{
    return queryActivities(" WHERE session_id = ? ORDER BY start_at, id", { sessionID });
}

std::optional<Date> ContextStore::latestActivityStart()
{
    return queryDate("SELECT MAX(start_at) FROM activities");
}

std::vector<ContextStore::JudgedContext> ContextStore::correctedJudgments(Date from, Date to)
{
    const auto lock = locked();
    return connection().query("SELECT judged_at, context_id FROM quick_judgments\n"
                              "WHERE corrected_from IS NOT NULL AND context_id IS NOT NULL AND judged_at >= ? AND "
                              "judged_at <= ?\n"
                              "ORDER BY judged_at",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) },
        [](const Row& row) { return JudgedContext { SQLiteValues::date(row.int64(0)), row.int64(1) }; });
}

std::vector<ContextStore::JudgedScreen> ContextStore::judgments(Date after)
{
    const auto lock = locked();
    return connection().query(
        "SELECT q.judged_at, COALESCE(c.merged_into, c.id), a.bundle_id, h.name FROM quick_judgments q\n"
        "JOIN contexts c ON c.id = q.context_id\n"
        "LEFT JOIN apps a ON a.id = q.app_id\n"
        "LEFT JOIN hosts h ON h.id = q.host_id\n"
        "WHERE q.judged_at > ? ORDER BY q.judged_at, q.id",
        { SQLiteValues::seconds(after) }, [](const Row& row) {
            return JudgedScreen { SQLiteValues::date(row.int64(0)), row.int64(1), row.optionalString(2),
                row.optionalString(3) };
        });
}

} // namespace quorvel
