#include "tests/ContextStorage/StoreRows.hpp"

#include "ContextCore/Database/SQLiteValues.hpp"

namespace quorvel::test::StoreRows {

void insertApp(
    SQLiteConnection& db, std::int64_t id, const std::string& bundleID, const std::optional<std::string>& name)
{
    db.run(
        "INSERT INTO apps (id, bundle_id, name) VALUES (?, ?, ?)", { id, bundleID, SQLiteValues::optionalText(name) });
}

void insertHost(SQLiteConnection& db, std::int64_t id, const std::string& name, const std::string& domain)
{
    db.run("INSERT OR IGNORE INTO sites (domain) VALUES (?)", { domain });
    db.run("INSERT INTO hosts (id, name, site_id) VALUES (?, ?, (SELECT id FROM sites WHERE domain = ?))",
        { id, name, domain });
}

void addHostToLastFrame(SQLiteConnection& db, std::int64_t hostID)
{
    db.run("INSERT INTO frame_hosts (frame_id, host_id) VALUES ((SELECT MAX(id) FROM frames), ?)", { hostID });
}

void setTitleOfLastFrame(SQLiteConnection& db, const std::string& title)
{
    db.run("INSERT INTO frame_windows (frame_id, title) VALUES ((SELECT MAX(id) FROM frames), ?)", { title });
}

void insertSession(
    SQLiteConnection& db, std::int64_t id, std::int64_t contextID, double start, double end, const std::string& name)
{
    db.run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, ?, ?, ?)",
        { id, contextID, name, SQLiteValues::seconds(Date(start)), SQLiteValues::seconds(Date(end)) });
}

void insertProject(SQLiteConnection& db, std::int64_t id, const std::string& name, bool marksProductive)
{
    db.run("INSERT INTO projects (id, name, color, icon, created_at, sort_order, marks_productive) "
           "VALUES (?, ?, 'blue', 'folder', 0, ?, ?)",
        { id, name, id, SQLiteValues::flag(marksProductive) });
}

void insertNote(SQLiteConnection& db, std::int64_t id, std::int64_t contextID, const std::string& text,
    std::int64_t createdAtMilliseconds)
{
    db.run("INSERT INTO context_notes (id, context_id, text, created_at) VALUES (?, ?, ?, ?)",
        { id, contextID, text, createdAtMilliseconds });
}

} // namespace quorvel::test::StoreRows
