#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

class SQLiteConnection;

// The store file's schema as an ordered list of migration scripts. The file's "PRAGMA
// user_version" counts the scripts it has been through; every opener brings it up to date
// before anything else. The numbering is part of the store format.
namespace DatabaseSchema {

// The nine scripts; script n (counting from 1) is migration n.
const std::vector<std::string>& migrations();

// The version a migrated file records: the number of scripts, 9.
std::int64_t currentVersion();

// The scripts after the first `version`: all of them for 0 or less, none for 9 or more.
std::span<const std::string> pendingMigrations(std::int64_t version);

// "PRAGMA user_version" of the file; 0 when it yields no row.
std::int64_t version(SQLiteConnection& connection);

// Runs the pending scripts and sets the version to currentVersion(), all in one write
// transaction, so that of two processes migrating at once the second finds nothing left to do.
// A failing script rolls everything back and leaves the version as it was. A file of a newer
// build (a higher version) is left unchanged. Throws SQLiteConnection::Failure.
void migrate(SQLiteConnection& connection);

} // namespace DatabaseSchema

} // namespace quorvel
