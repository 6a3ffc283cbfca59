#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ContextCore/Database/SQLiteConnection.hpp"

// Plain-SQL writers of catalogue, session, project and batch rows for store tests; times are
// whole Unix seconds.
namespace quorvel::test::StoreRows {

void insertApp(SQLiteConnection& db, std::int64_t id, const std::string& bundleID,
    const std::optional<std::string>& name = std::nullopt);
// The host and, when missing, its site.
void insertHost(SQLiteConnection& db, std::int64_t id, const std::string& name, const std::string& domain);
// Attaches a host to the newest frame.
void addHostToLastFrame(SQLiteConnection& db, std::int64_t hostID);
void setTitleOfLastFrame(SQLiteConnection& db, const std::string& title);
void insertSession(SQLiteConnection& db, std::int64_t id, std::int64_t contextID, double start, double end,
    const std::string& name = "Session");
void insertProject(SQLiteConnection& db, std::int64_t id, const std::string& name, bool marksProductive = true);
// A note with a time in milliseconds.
void insertNote(SQLiteConnection& db, std::int64_t id, std::int64_t contextID, const std::string& text,
    std::int64_t createdAtMilliseconds);

} // namespace quorvel::test::StoreRows
