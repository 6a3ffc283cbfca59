#include "tests/ContextStorage/StoreFixture.hpp"

#include "ContextCore/Database/SQLiteValues.hpp"

namespace quorvel::test {

namespace {

SQLiteConnection::Value optionalSeconds(std::optional<double> seconds)
{
    if (!seconds)
        return nullptr;
    return SQLiteValues::seconds(Date(*seconds));
}

} // namespace

StoreFixture::StoreFixture()
{
    settings = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.example.store");
    observer_ = center->addObserver(
        ContextStore::didChangeNotification, std::nullopt, [notices = notices_](const Notification&) { ++*notices; });
    ContextStore::Options options;
    options.notifications = center;
    options.settings = settings;
    options.now = [this] { return now; };
    store = ContextStore::open(
        storeFile,
        [this](const std::string& bundleID) -> std::optional<std::string> {
            askedNames.push_back(bundleID);
            if (bundleID == "com.example.unknown")
                return std::nullopt;
            return "Name of " + bundleID;
        },
        options);
    db = std::make_unique<SQLiteConnection>(storeFile);
}

void StoreFixture::insertContext(const ContextRow& row)
{
    db->run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, last_activity_at, "
            "status_changed_at, merged_into, prompt_version, pinned, closed_explicitly, detected)\n"
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 22, ?, ?, ?)",
        { row.id, row.productivity, row.name, row.about, row.status, row.issueKeys,
            SQLiteValues::seconds(Date(row.createdAt)), SQLiteValues::seconds(Date(row.lastActivityAt)),
            optionalSeconds(row.statusChangedAt), SQLiteValues::optionalInt64(row.mergedInto),
            SQLiteValues::flag(row.pinned), SQLiteValues::flag(row.closedExplicitly),
            SQLiteValues::flag(row.detected) });
}

void StoreFixture::insertActivity(std::int64_t id, std::optional<std::int64_t> contextID, double start, double end,
    std::optional<std::int64_t> sessionID)
{
    db->run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
            "prompt_version) VALUES (?, 1, ?, ?, 'App', 'Work', '[]', ?, ?, 22)",
        { id, SQLiteValues::seconds(Date(start)), SQLiteValues::seconds(Date(end)),
            SQLiteValues::optionalInt64(contextID), SQLiteValues::optionalInt64(sessionID) });
}

void StoreFixture::insertJudgment(std::int64_t id, double judgedAt, std::optional<std::int64_t> contextID,
    bool returnable, std::optional<std::int64_t> appID, std::optional<std::int64_t> hostID)
{
    db->run("INSERT INTO quick_judgments (id, judged_at, app_id, host_id, context_id, returnable) "
            "VALUES (?, ?, ?, ?, ?, ?)",
        { id, SQLiteValues::seconds(Date(judgedAt)), SQLiteValues::optionalInt64(appID),
            SQLiteValues::optionalInt64(hostID), SQLiteValues::optionalInt64(contextID),
            SQLiteValues::flag(returnable) });
}

void StoreFixture::insertFrame(
    double capturedAt, const std::string& segmentPath, std::optional<std::int64_t> appID, std::optional<bool> inDock)
{
    SQLiteConnection::Value dock = nullptr;
    if (inDock)
        dock = SQLiteValues::flag(*inDock);
    db->run("INSERT INTO frames (captured_at, segment_path, frame_index, app_id, in_dock) "
            "VALUES (?, ?, (SELECT COUNT(*) FROM frames WHERE segment_path = ?), ?, ?)",
        { SQLiteValues::seconds(Date(capturedAt)), segmentPath, segmentPath, SQLiteValues::optionalInt64(appID),
            dock });
}

void StoreFixture::insertOpenCount(double at, int productive, int unproductive)
{
    db->run("INSERT OR REPLACE INTO open_context_counts (recorded_at, productive, unproductive) VALUES (?, ?, ?)",
        { SQLiteValues::seconds(Date(at)), std::int64_t { productive }, std::int64_t { unproductive } });
}

std::vector<std::optional<std::int64_t>> StoreFixture::column(const std::string& sql)
{
    return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.optionalInt64(0); });
}

std::optional<std::int64_t> StoreFixture::value(const std::string& sql)
{
    const auto values = column(sql);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::optional<std::int64_t> StoreFixture::contextValue(const std::string& column, std::int64_t id)
{
    return value("SELECT " + column + " FROM contexts WHERE id = " + std::to_string(id));
}

} // namespace quorvel::test
