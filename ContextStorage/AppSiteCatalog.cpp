#include "ContextStorage/AppSiteCatalog.hpp"

#include <string_view>

#include "ContextCore/SQLiteValues.hpp"

namespace quorvel {

namespace {

// TODO(capture-policy): the registrable domain of the capture policy's domain rules replaces
// this stand-in once that module is part of the build. Until then a host of three or more labels
// gives its last two labels, anything else the host itself.
std::string siteDomainStandIn(std::string_view host)
{
    const std::size_t last = host.rfind('.');
    if (last == std::string_view::npos || last == 0)
        return std::string(host);
    const std::size_t secondLast = host.rfind('.', last - 1);
    if (secondLast == std::string_view::npos)
        return std::string(host);
    return std::string(host.substr(secondLast + 1));
}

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
    const std::string domain = siteDomainStandIn(host);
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
