#include "ContextStorage/AppSiteCatalog.hpp"

#include <string_view>

#include "CapturePolicy/DomainRules.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"

namespace quorvel {

namespace {

std::optional<std::int64_t> firstID(SQLiteConnection& db, std::string_view sql, const std::string& value)
{
    const auto ids = db.query(sql, { value }, [](const SQLiteConnection::Row& row) { return row.int64(0); });
    if (ids.empty())
        return std::nullopt;
    return ids.front();
}

} // namespace

namespace AppSiteCatalog {

std::int64_t appID(const std::string& bundleID, SQLiteConnection& db, const AppNameLookup& appName)
{
    if (const auto existing = firstID(db, "SELECT id FROM apps WHERE bundle_id = ?", bundleID))
        return *existing;
    const std::optional<std::string> name = appName ? appName(bundleID) : std::nullopt;
    db.run("INSERT INTO apps (bundle_id, name) VALUES (?, ?)", { bundleID, SQLiteValues::optionalText(name) });
    return db.lastInsertRowID();
}

std::int64_t hostID(const std::string& host, SQLiteConnection& db)
{
    if (const auto existing = firstID(db, "SELECT id FROM hosts WHERE name = ?", host))
        return *existing;
    const std::string domain = DomainRules::siteDomain(host);
    db.run("INSERT INTO sites (domain) VALUES (?) ON CONFLICT DO NOTHING", { domain });
    db.run("INSERT INTO hosts (name, site_id) SELECT ?, id FROM sites WHERE domain = ?", { host, domain });
    return db.lastInsertRowID();
}

std::pair<std::int64_t, AppRecord> appRow(const SQLiteConnection::Row& row)
{
    return { row.int64(0), AppRecord { row.string(1), row.optionalString(2) } };
}

std::pair<std::int64_t, HostRecord> hostRow(const SQLiteConnection::Row& row)
{
    return { row.int64(0), HostRecord { row.string(1), row.optionalData(2), SQLiteValues::optionalDate(row, 3) } };
}

std::pair<std::int64_t, HostRecord> shortHostRow(const SQLiteConnection::Row& row)
{
    return { row.int64(0), HostRecord { row.string(1), std::nullopt, std::nullopt } };
}

} // namespace AppSiteCatalog

} // namespace quorvel
