#include <algorithm>
#include <optional>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

OpenContextHistory::Record openCountRow(const Row& row)
{
    return { row.date(0), { static_cast<int>(row.int64(1)), static_cast<int>(row.int64(2)) } };
}

} // namespace

std::vector<OpenContextHistory::Record> ContextStore::queryOpenCounts(
    std::string_view conditions, const std::vector<SQLiteConnection::Value>& values)
{
    const auto lock = locked();
    const std::string sql
        = "SELECT recorded_at, productive, unproductive FROM open_context_counts" + std::string(conditions);
    return connection().query(sql, values, openCountRow);
}

bool ContextStore::recordOpenContextCount(OpenContextHistory::Counts counts, Date at, const AppCalendar& calendar)
{
    const auto lock = locked();
    const auto newest = queryOpenCounts(" ORDER BY recorded_at DESC LIMIT 1", {});
    const auto last = newest.empty() ? std::nullopt : std::optional(newest.front());
    if (!OpenContextHistory::needsRecord(counts.productive, counts.unproductive, at, last, calendar))
        return false;
    insertOpenContextCount({ at, counts });
    return true;
}

void ContextStore::insertOpenContextCount(const OpenContextHistory::Record& record)
{
    const auto lock = locked();
    connection().run(
        "INSERT OR REPLACE INTO open_context_counts (recorded_at, productive, unproductive) VALUES (?, ?, ?)",
        { SQLiteValues::seconds(record.time), std::int64_t { record.counts.productive },
            std::int64_t { record.counts.unproductive } });
}

std::vector<OpenContextHistory::Record> ContextStore::openContextCountRecords(Date from, Date to)
{
    return queryOpenCounts(" WHERE recorded_at >= ? AND recorded_at < ? ORDER BY recorded_at",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) });
}

std::vector<OpenContextHistory::Record> ContextStore::openContextCounts(Date from, Date to)
{
    return queryOpenCounts(" WHERE recorded_at >= COALESCE((SELECT MAX(recorded_at) FROM open_context_counts "
                           "WHERE recorded_at <= ?), ?) AND recorded_at < ? ORDER BY recorded_at",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(from), SQLiteValues::seconds(to) });
}

std::vector<ActivityRecord> ContextStore::queryActivities(
    std::string_view conditions, const std::vector<SQLiteConnection::Value>& values)
{
    const auto lock = locked();
    const std::string sql
        = "SELECT " + std::string(ActivityRecord::columns) + " FROM activities" + std::string(conditions);
    return connection().query(sql, values, ActivityRecord::fromRow);
}

std::vector<ActivityRecord> ContextStore::recentActivities(std::int64_t contextID, std::optional<std::int64_t> limit)
{
    auto newestFirst = queryActivities(
        " WHERE context_id = ? ORDER BY start_at DESC, id DESC LIMIT ?", { contextID, limit.value_or(-1) });
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

std::vector<ActivityRecord> ContextStore::activities(Date from, Date to)
{
    return queryActivities(" WHERE end_at > ? AND start_at < ? ORDER BY start_at, id",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) });
}

std::vector<ActivityRecord> ContextStore::unsessionedActivities(std::int64_t contextID)
{
    return queryActivities(" WHERE context_id = ? AND session_id IS NULL ORDER BY start_at, id", { contextID });
}

} // namespace quorvel
