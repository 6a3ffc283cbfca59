#include <algorithm>
#include <limits>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

// A merge chain is followed for at most this many rows.
constexpr int mergeChainRows = 16;

// The text as a part of a LIKE pattern that matches it literally, with "\" as the escape
// character.
std::string likeEscaped(const std::string& text)
{
    std::string escaped;
    for (const char character : text) {
        if (character == '\\' || character == '%' || character == '_')
            escaped += '\\';
        escaped += character;
    }
    return escaped;
}

} // namespace

std::vector<ContextRecord> ContextStore::queryContexts(
    std::string_view conditions, const std::vector<SQLiteConnection::Value>& values)
{
    const auto lock = locked();
    const std::string sql = "SELECT " + std::string(ContextRecord::columns) + " FROM contexts WHERE merged_into IS NULL"
        + std::string(conditions);
    return connection().query(sql, values, ContextRecord::fromRow);
}

std::optional<ContextRecord> ContextStore::resolvedContext(std::int64_t id)
{
    const auto lock = locked();
    std::int64_t current = id;
    for (int remaining = mergeChainRows; remaining > 0; --remaining) {
        const auto links = connection().query("SELECT merged_into FROM contexts WHERE id = ?", { current },
            [](const Row& row) { return row.optionalInt64(0); });
        if (links.empty())
            return std::nullopt;
        if (!links.front())
            return context(current);
        current = *links.front();
    }
    return std::nullopt;
}

std::optional<ContextStore::LatestJudgment> ContextStore::latestQuickJudgment()
{
    const auto lock = locked();
    const auto judgments = connection().query(
        "SELECT judged_at, context_id, app_id, host_id FROM quick_judgments ORDER BY judged_at DESC, id DESC LIMIT 1",
        {}, [](const Row& row) {
            return LatestJudgment { row.date(0), row.optionalInt64(1), row.optionalInt64(2), row.optionalInt64(3) };
        });
    if (judgments.empty())
        return std::nullopt;
    return judgments.front();
}

std::optional<std::int64_t> ContextStore::currentContextID()
{
    const auto lock = locked();
    const auto latest = latestQuickJudgment();
    if (!latest || !latest->contextID)
        return std::nullopt;
    const auto record = resolvedContext(*latest->contextID);
    if (!record)
        return std::nullopt;
    return record->id;
}

std::vector<ContextRecord> ContextStore::contexts(Date activeSince)
{
    return queryContexts(
        " AND last_activity_at >= ? ORDER BY last_activity_at DESC", { SQLiteValues::seconds(activeSince) });
}

std::map<std::int64_t, ContextRecord> ContextStore::contexts(const std::set<std::int64_t>& ids)
{
    if (ids.empty())
        return {};
    std::map<std::int64_t, ContextRecord> found;
    for (ContextRecord& record : queryContexts(" AND id IN " + IdList::sqlList(ids), {})) {
        const std::int64_t id = record.id;
        found.insert_or_assign(id, std::move(record));
    }
    return found;
}

std::vector<ContextRecord> ContextStore::contexts(const std::set<std::string>& issueKeys)
{
    if (issueKeys.empty())
        return {};
    std::string conditions = " AND (";
    std::vector<SQLiteConnection::Value> patterns;
    for (const std::string& key : issueKeys) { // ascending text order
        if (!patterns.empty())
            conditions += " OR ";
        conditions += "(' ' || issue_keys || ' ') LIKE ? ESCAPE '\\'";
        patterns.emplace_back("% " + likeEscaped(key) + " %");
    }
    conditions += ") ORDER BY last_activity_at DESC";
    return queryContexts(conditions, patterns);
}

std::vector<ContextRecord> ContextStore::searchContexts(const std::string& text, std::int64_t limit)
{
    // What "LIKE '%text%'" with the text escaped would match (ASCII letters in any case, every
    // other character as itself), without LIKE's limit on the pattern's length: a context can
    // be found by a name of any length. Both sides are compared without direction controls, so a
    // name is found by the text it shows.
    const std::string shown = withoutDirectionalFormatting(text);
    return queryContexts(" AND (instr(lower(without_directional_formatting(name)), lower(?)) > 0"
                         " OR instr(lower(without_directional_formatting(about)), lower(?)) > 0)"
                         " ORDER BY last_activity_at DESC, id DESC LIMIT ?",
        { shown, shown, limit });
}

std::vector<ContextRecord> ContextStore::closedContexts(std::int64_t limit)
{
    // One row more than asked tells whether there are more; a negative limit asks for none, and
    // the largest one must not wrap around into SQLite's "no limit".
    const std::int64_t rows = std::clamp(limit, std::int64_t(-1), std::numeric_limits<std::int64_t>::max() - 1) + 1;
    return queryContexts(" AND status = 'closed' ORDER BY last_activity_at DESC, id DESC LIMIT ?", { rows });
}

} // namespace quorvel
