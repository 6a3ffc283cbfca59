#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ContextCore/Records/AppRecord.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"

namespace quorvel {

// The display name of the installed app with a bundle identifier; nothing when none is installed.
// Never throws; safe to call from any thread.
using AppNameLookup = std::function<std::optional<std::string>(const std::string& bundleID)>;

// Find-or-insert of the catalogue rows that frames and judgments point at: `apps` by bundle
// identifier, `hosts` by host name (with their `sites` row by registrable domain). Names are
// matched exactly, case-sensitively. The operations run inside the caller's transaction and open
// none, so a later failure of the caller rolls back the rows they inserted. They throw
// SQLiteConnection::Failure.
namespace AppSiteCatalog {

std::int64_t appID(const std::string& bundleID, SQLiteConnection& db, const AppNameLookup& appName);
std::int64_t hostID(const std::string& host, SQLiteConnection& db);

// Row readers of the store's queries.
// Columns (id, bundle_id, name).
std::pair<std::int64_t, AppRecord> appRow(const SQLiteConnection::Row& row);
// Columns (id, name, icon, icon_checked_at).
std::pair<std::int64_t, HostRecord> hostRow(const SQLiteConnection::Row& row);
// Columns (id, name): no icon, no check time.
std::pair<std::int64_t, HostRecord> shortHostRow(const SQLiteConnection::Row& row);

} // namespace AppSiteCatalog

} // namespace quorvel
