#include "ContextCore/Records/IssueKeys.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

constexpr std::int64_t productivityCorrectionCount = 20;

// Runs the edit in one transaction; the edit answers whether it wrote, and only then is the
// change announced after the commit.
template <class Edit> bool editInTransaction(ContextStore& store, Edit&& edit)
{
    return store.transaction([&](Transaction& transaction) {
        const bool changed = edit();
        if (changed)
            transaction.markChanged();
        return changed;
    });
}

std::string issueKeysText(std::string_view name, std::string_view about)
{
    return ContextRecord::issueKeysText(IssueKeys::contextKeys(name, about));
}

} // namespace

bool ContextStore::setProductivity(std::int64_t contextID, ContextProductivity productivity)
{
    return editInTransaction(*this, [&] {
        const auto record = resolvedContext(contextID);
        if (!record || record->productivity == productivity)
            return false;
        SQLiteConnection& db = connection();
        db.run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at)\n"
               "VALUES (?, ?, ?, ?)",
            { record->id, std::string(rawValue(record->productivity)), std::string(rawValue(productivity)),
                SQLiteValues::seconds(now_()) });
        db.run("UPDATE contexts SET productivity = ? WHERE id = ?", { std::string(rawValue(productivity)), record->id });
        return true;
    });
}

void ContextStore::renameContext(std::int64_t contextID, const std::string& name)
{
    const std::string trimmed = trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty())
        return;
    editInTransaction(*this, [&] {
        const auto record = context(contextID);
        if (!record || record->name == trimmed)
            return false;
        connection().run("UPDATE contexts SET name = ?, issue_keys = ?, name_set_by_user = 1 WHERE id = ?",
            { trimmed, issueKeysText(trimmed, record->about), record->id });
        return true;
    });
}

void ContextStore::setAbout(std::int64_t contextID, const std::string& about)
{
    editInTransaction(*this, [&] {
        const auto record = resolvedContext(contextID);
        if (!record || record->about == about)
            return false;
        connection().run("UPDATE contexts SET about = ?, issue_keys = ? WHERE id = ?",
            { about, issueKeysText(record->name, about), record->id });
        return true;
    });
}

void ContextStore::setLatest(std::int64_t contextID, const std::string& latest)
{
    editInTransaction(*this, [&] {
        const auto record = resolvedContext(contextID);
        if (!record || record->latest == latest)
            return false;
        connection().run("UPDATE contexts SET latest = ? WHERE id = ?", { latest, record->id });
        return true;
    });
}

std::set<std::int64_t> ContextStore::contextsWithProductivityCorrections()
{
    const auto lock = locked();
    const auto ids = connection().query("SELECT DISTINCT COALESCE(s.merged_into, s.id) FROM productivity_corrections pc "
                                        "JOIN contexts s ON s.id = pc.context_id",
        {}, [](const Row& row) { return row.int64(0); });
    return { ids.begin(), ids.end() };
}

std::vector<ProductivityCorrection> ContextStore::productivityCorrections()
{
    const auto lock = locked();
    const auto productivity = [](const Row& row, int column) {
        return row.string(column) == rawValue(ContextProductivity::unproductive) ? ContextProductivity::unproductive
                                                                                 : ContextProductivity::productive;
    };
    return connection().query(
        "SELECT c.name, c.about, source.original, c.productivity, MAX(source.last) AS last\n"
        "FROM (\n"
        "    SELECT pc.context_id, MAX(pc.corrected_at) AS last, MAX(pc.id) AS last_id, (\n"
        "        SELECT f.from_productivity FROM productivity_corrections f\n"
        "        WHERE f.context_id = pc.context_id ORDER BY f.id LIMIT 1\n"
        "    ) AS original\n"
        "    FROM productivity_corrections pc GROUP BY pc.context_id\n"
        "    -- a context's own choice at creation (from equal to to) corrects nothing\n"
        "    HAVING SUM(pc.from_productivity != pc.to_productivity) > 0\n"
        ") source\n"
        "JOIN contexts s ON s.id = source.context_id\n"
        "JOIN contexts c ON c.id = COALESCE(s.merged_into, s.id)\n"
        "WHERE source.original != c.productivity\n"
        "GROUP BY c.id ORDER BY last DESC, MAX(source.last_id) DESC LIMIT ?",
        { productivityCorrectionCount }, [&](const Row& row) {
            return ProductivityCorrection { row.string(0), row.string(1), productivity(row, 2), productivity(row, 3) };
        });
}

} // namespace quorvel
