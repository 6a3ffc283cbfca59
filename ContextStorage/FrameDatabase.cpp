#include "ContextStorage/FrameDatabase.hpp"

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"

namespace quorvel {

FrameDatabase::FrameDatabase(const std::filesystem::path& file, AppNameLookup appName)
    : db_(file)
    , appName_(std::move(appName))
{
    DatabaseSchema::migrate(db_);
}

void FrameDatabase::insertFrame(const Frame& frame)
{
    insertFrames({ frame });
}

void FrameDatabase::insertFrames(const std::vector<Frame>& frames)
{
    db_.setBusyTimeout(insertWait);
    struct BusyTimeoutRestorer {
        SQLiteConnection& db;
        ~BusyTimeoutRestorer() { db.setBusyTimeout(SQLiteConnection::busyTimeout); }
    } restorer { db_ };
    db_.transaction([&] {
        for (const Frame& frame : frames)
            insert(frame);
    });
}

void FrameDatabase::insert(const Frame& frame)
{
    SQLiteConnection::Value appID = nullptr;
    if (frame.bundleID)
        appID = AppSiteCatalog::appID(*frame.bundleID, db_, appName_);
    SQLiteConnection::Value inDock = nullptr;
    if (frame.inDock)
        inDock = SQLiteValues::flag(*frame.inDock);
    db_.run("INSERT INTO frames (captured_at, segment_path, frame_index, idle_seconds, app_id, in_dock)\n"
            "VALUES (?, ?, ?, ?, ?, ?)",
        { SQLiteValues::seconds(frame.capturedAt), frame.segmentPath, frame.frameIndex,
            SQLiteValues::optionalInt64(frame.idleSeconds), appID, inDock });
    const std::int64_t frameID = db_.lastInsertRowID();

    const std::set<std::string> hosts(frame.hosts.begin(), frame.hosts.end());
    for (const std::string& host : hosts) {
        const std::int64_t hostID = AppSiteCatalog::hostID(host, db_);
        db_.run("INSERT INTO frame_hosts (frame_id, host_id) VALUES (?, ?)", { frameID, hostID });
    }
    if (frame.windowTitle && !frame.windowTitle->empty())
        db_.run("INSERT INTO frame_windows (frame_id, title) VALUES (?, ?)", { frameID, *frame.windowTitle });
}

std::int64_t FrameDatabase::deleteFrames(const std::string& segmentPath, std::int64_t fromFrameIndex)
{
    std::int64_t deleted = 0;
    db_.transaction([&] {
        const std::vector<SQLiteConnection::Value> frame { segmentPath, fromFrameIndex };
        db_.run("DELETE FROM frame_windows WHERE frame_id IN\n"
                "(SELECT id FROM frames WHERE segment_path = ? AND frame_index >= ?)",
            frame);
        db_.run("DELETE FROM frame_hosts WHERE frame_id IN\n"
                "(SELECT id FROM frames WHERE segment_path = ? AND frame_index >= ?)",
            frame);
        db_.run("DELETE FROM frames WHERE segment_path = ? AND frame_index >= ?", frame);
        deleted = db_.changes();
    });
    return deleted;
}

std::int64_t FrameDatabase::frameCount(const std::string& segmentPath)
{
    return db_.query("SELECT COUNT(*) FROM frames WHERE segment_path = ?", { segmentPath },
        [](const SQLiteConnection::Row& row) { return row.int64(0); })
        .front();
}

std::set<std::string> FrameDatabase::segmentsInDoneBatches(const std::vector<std::string>& segmentPaths)
{
    std::set<std::string> done;
    for (const std::string& path : segmentPaths) {
        const auto rows
            = db_.query("SELECT 1 FROM analysis_batch_segments s JOIN analysis_batches b ON b.id = s.batch_id\n"
                        "WHERE s.segment_path = ? AND b.status = 'done' LIMIT 1",
                { path }, [](const SQLiteConnection::Row& row) { return row.int64(0); });
        if (!rows.empty())
            done.insert(path);
    }
    return done;
}

std::optional<std::string> FrameDatabase::newestSegmentPath()
{
    const auto paths = db_.query("SELECT segment_path FROM frames ORDER BY captured_at DESC, id DESC LIMIT 1", {},
        [](const SQLiteConnection::Row& row) { return row.string(0); });
    if (paths.empty())
        return std::nullopt;
    return paths.front();
}

std::set<std::string> FrameDatabase::segmentPathsSince(Date since)
{
    const auto paths = db_.query("SELECT DISTINCT segment_path FROM frames WHERE captured_at >= ?",
        { SQLiteValues::seconds(since) }, [](const SQLiteConnection::Row& row) { return row.string(0); });
    return { paths.begin(), paths.end() };
}

} // namespace quorvel
