#include "tests/QuorvelHelper/Analysis/AnalysisStore.hpp"

#include "ContextCore/Database/SQLiteValues.hpp"
#include "Platform/Settings/SettingsFolder.hpp"

namespace quorvel::test {

AnalysisStore::AnalysisStore()
{
    settings = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.example.analysis");
    ContextStore::Options options;
    options.notifications = center;
    options.settings = settings;
    options.now = [this] { return now; };
    const auto file = folder / "support" / "quorvel.sqlite";
    store = ContextStore::open(
        file, [](const std::string& bundleID) -> std::optional<std::string> { return bundleID; }, options);
    db = std::make_unique<SQLiteConnection>(file);
}

void AnalysisStore::context(const Context& row)
{
    db->run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, latest, created_at, "
            "last_activity_at, merged_into, prompt_version, project_id, project_set_by_user, name_set_by_user, "
            "pinned, detected) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 22, ?, ?, ?, ?, ?)",
        { row.id, row.productivity, row.name, row.about, row.status, row.issueKeys, row.latest,
            SQLiteValues::seconds(Date(row.lastActivityAt)), SQLiteValues::seconds(Date(row.lastActivityAt)),
            SQLiteValues::optionalInt64(row.mergedInto), SQLiteValues::optionalInt64(row.projectID),
            SQLiteValues::flag(row.projectSetByUser), SQLiteValues::flag(row.nameSetByUser),
            SQLiteValues::flag(row.pinned), SQLiteValues::flag(row.detected) });
    if (!row.detected)
        db->run("INSERT INTO manual_contexts_awaiting_consolidation (context_id) VALUES (?)", { row.id });
}

void AnalysisStore::activity(const Activity& row)
{
    db->run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
            "prompt_version) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, 22)",
        { row.id, SQLiteValues::seconds(Date(row.start)), SQLiteValues::seconds(Date(row.end)), row.app, row.text,
            SQLiteValues::jsonArray(row.clues), SQLiteValues::optionalInt64(row.contextID),
            SQLiteValues::optionalInt64(row.sessionID) });
}

void AnalysisStore::session(std::int64_t id, std::int64_t contextID, double start, double end, const std::string& name)
{
    db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, ?, ?, ?)",
        { id, contextID, name, SQLiteValues::seconds(Date(start)), SQLiteValues::seconds(Date(end)) });
}

void AnalysisStore::project(std::int64_t id, const std::string& name, const std::string& about, double createdAt)
{
    db->run("INSERT INTO projects (id, name, about, color, icon, created_at, sort_order) "
            "VALUES (?, ?, ?, 'blue', 'folder', ?, ?)",
        { id, name, about, SQLiteValues::seconds(Date(createdAt)), id });
}

void AnalysisStore::judgment(
    std::int64_t id, double judgedAt, std::optional<std::int64_t> contextID, std::optional<std::int64_t> correctedFrom)
{
    db->run("INSERT INTO quick_judgments (id, judged_at, context_id, corrected_from) VALUES (?, ?, ?, ?)",
        { id, SQLiteValues::seconds(Date(judgedAt)), SQLiteValues::optionalInt64(contextID),
            SQLiteValues::optionalInt64(correctedFrom) });
}

void AnalysisStore::projectCorrection(std::int64_t id, std::int64_t contextID, std::optional<std::int64_t> from,
    std::optional<std::int64_t> to, double at)
{
    db->run("INSERT INTO project_corrections (id, context_id, from_project_id, to_project_id, corrected_at) "
            "VALUES (?, ?, ?, ?, ?)",
        { id, contextID, SQLiteValues::optionalInt64(from), SQLiteValues::optionalInt64(to),
            SQLiteValues::seconds(Date(at)) });
}

void AnalysisStore::productivityCorrection(
    std::int64_t id, std::int64_t contextID, const std::string& from, const std::string& to, double at)
{
    db->run("INSERT INTO productivity_corrections (id, context_id, from_productivity, to_productivity, corrected_at) "
            "VALUES (?, ?, ?, ?, ?)",
        { id, contextID, from, to, SQLiteValues::seconds(Date(at)) });
}

void AnalysisStore::frame(double capturedAt, const std::string& segmentPath, std::int64_t frameIndex)
{
    db->run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, ?, ?)",
        { SQLiteValues::seconds(Date(capturedAt)), segmentPath, frameIndex });
}

void AnalysisStore::run(const std::string& sql) { db->run(sql, {}); }

std::optional<std::int64_t> AnalysisStore::value(const std::string& sql)
{
    const auto values = db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.optionalInt64(0); });
    return values.empty() ? std::nullopt : values.front();
}

std::vector<std::string> AnalysisStore::texts(const std::string& sql)
{
    return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
}

} // namespace quorvel::test
