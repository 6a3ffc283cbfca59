#include "ContextCore/Day/RecordedTime.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Uuid.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

const std::string mcpCounterPrefix = "mcp.";

std::int64_t countOf(const std::map<std::string, std::int64_t>& counts, const std::string& name)
{
    const auto count = counts.find(name);
    return count == counts.end() ? 0 : count->second;
}

} // namespace

void ContextStore::incrementUsageCount(const std::string& name)
{
    const auto lock = locked();
    const Date dayStart = AppCalendar::current("en_US").startOfDay(now_());
    connection().run("INSERT INTO usage_counts (day_start, name, count) VALUES (?, ?, 1)\n"
                     "ON CONFLICT (day_start, name) DO UPDATE SET count = count + 1",
        { SQLiteValues::seconds(dayStart), name });
}

void ContextStore::countMCPCall(MCPTool tool)
{
    incrementUsageCount(mcpCounterPrefix + std::string(rawValue(tool)));
}

void ContextStore::deleteUsageCounts(Date before)
{
    const auto lock = locked();
    connection().run("DELETE FROM usage_counts WHERE day_start < ?", { SQLiteValues::seconds(before) });
}

ContextStore::UsageDay ContextStore::usageDay(DateInterval interval)
{
    const auto lock = locked();
    UsageDay day;
    day.openContextCounts = openContextCounts(interval.start, interval.end);

    const auto frameTimes = connection().query(
        "SELECT captured_at FROM frames WHERE captured_at >= ? AND captured_at < ? ORDER BY captured_at",
        { SQLiteValues::seconds(interval.start.adding(-RecordedTime::defaultGap)),
            SQLiteValues::seconds(interval.end.adding(RecordedTime::defaultGap)) },
        [](const Row& row) { return row.date(0); });
    day.recorded = RecordedTime::intervals(frameTimes, RecordedTime::defaultGap);

    const auto rows = connection().query("SELECT name, count FROM usage_counts WHERE day_start = ?",
        { SQLiteValues::seconds(interval.start) },
        [](const Row& row) { return std::pair(row.string(0), row.int64(1)); });
    const std::map<std::string, std::int64_t> counts(rows.begin(), rows.end());
    day.contextsDetected = countOf(counts, detectedCounter);
    day.contextsAutoClosed = countOf(counts, autoClosedCounter);
    for (const MCPTool tool : allCases<MCPTool>()) {
        const auto count = counts.find(mcpCounterPrefix + std::string(rawValue(tool)));
        if (count != counts.end())
            day.mcpCalls.emplace(tool, count->second);
    }
    return day;
}

std::string ContextStore::usageInstallID()
{
    return transaction([&] {
        if (auto stored = stateString(StateKeys::usageInstallID()))
            return std::move(*stored);
        const std::string created = lowercased(Uuid::random().text());
        setStateValue(StateKeys::usageInstallID(), created);
        return created;
    });
}

} // namespace quorvel
