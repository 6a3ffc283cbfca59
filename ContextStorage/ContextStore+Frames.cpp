#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextCore/Day/RecordedTime.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

Date dateColumn(const Row& row)
{
    return row.date(0);
}

// Columns (segment_path, MIN(captured_at), MAX(captured_at), COUNT(*)).
SegmentBatching::Segment segmentRow(const Row& row)
{
    return { row.string(0), row.date(1), row.date(2), static_cast<int>(row.int64(3)) };
}

} // namespace

std::vector<Date> ContextStore::frameTimes(Date from, Date to)
{
    const auto lock = locked();
    return connection().query(
        "SELECT captured_at FROM frames WHERE captured_at >= ? AND captured_at <= ? ORDER BY captured_at",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) }, dateColumn);
}

std::vector<AppSiteUsage::Frame> ContextStore::usageFrames(Date from, Date to)
{
    const auto lock = locked();
    std::vector<AppSiteUsage::Frame> frames;
    std::vector<std::pair<std::int64_t, std::size_t>> positions; // (frame id, index in frames), by id
    connection().forEachRow("SELECT id, captured_at, app_id FROM frames WHERE captured_at >= ? AND captured_at <= ? "
                            "ORDER BY captured_at, id",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) }, [&](const Row& row) {
            positions.emplace_back(row.int64(0), frames.size());
            frames.push_back({ row.date(1), row.optionalInt64(2), {} });
        });
    if (frames.empty())
        return frames;
    // Frames are stored as they are captured, so the ids of a window's frames lie close together:
    // their hosts come in one pass over that range of ids instead of a lookup per frame. Rows of
    // other frames in the range are passed over.
    std::ranges::sort(positions);
    connection().forEachRow("SELECT frame_id, host_id FROM frame_hosts WHERE frame_id >= ? AND frame_id <= ? "
                            "ORDER BY frame_id, host_id",
        { positions.front().first, positions.back().first }, [&](const Row& row) {
            const std::int64_t frameID = row.int64(0);
            const auto found
                = std::ranges::lower_bound(positions, frameID, {}, &std::pair<std::int64_t, std::size_t>::first);
            if (found != positions.end() && found->first == frameID)
                frames[found->second].hostIDs.push_back(row.int64(1));
        });
    return frames;
}

std::vector<WindowTitleUsage::Frame> ContextStore::windowTitleFrames(Date from, Date to)
{
    const auto lock = locked();
    return connection().query(
        "SELECT f.captured_at, w.title FROM frames f LEFT JOIN frame_windows w ON w.frame_id = f.id\n"
        "WHERE f.captured_at >= ? AND f.captured_at <= ? ORDER BY f.captured_at, f.id",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) }, [](const Row& row) {
            return WindowTitleUsage::Frame { row.date(0), row.optionalString(1) };
        });
}

std::optional<Date> ContextStore::lastFrameTime(Date before)
{
    return queryDate("SELECT captured_at FROM frames WHERE captured_at < ? ORDER BY captured_at DESC LIMIT 1",
        SQLiteValues::wholeSeconds(before));
}

std::optional<Date> ContextStore::firstFrameTime(Date from)
{
    return queryDate("SELECT MIN(captured_at) FROM frames WHERE captured_at >= ?", SQLiteValues::wholeSeconds(from));
}

std::optional<Date> ContextStore::lastCaptureTime()
{
    return queryDate("SELECT MAX(captured_at) FROM frames");
}

bool ContextStore::hasFrames(Date after, Date upTo)
{
    const auto lock = locked();
    const auto rows = connection().query("SELECT 1 FROM frames WHERE captured_at > ? AND captured_at <= ? LIMIT 1",
        { SQLiteValues::seconds(after), SQLiteValues::seconds(upTo) }, [](const Row& row) { return row.int64(0); });
    return !rows.empty();
}

double ContextStore::recordedDuration(Date since)
{
    const auto lock = locked();
    const auto times = connection().query("SELECT captured_at FROM frames WHERE captured_at >= ? ORDER BY captured_at",
        { SQLiteValues::seconds(since) }, dateColumn);
    if (times.empty())
        return 0;
    const auto intervals = RecordedTime::intervals(times, RecordedTime::defaultGap);
    return RecordedTime::overlapSeconds(since, times.back(), intervals);
}

std::vector<SegmentBatching::Segment> ContextStore::unbatchedSegments(Date from, Date to)
{
    const auto lock = locked();
    return connection().query("SELECT segment_path, MIN(captured_at), MAX(captured_at), COUNT(*) FROM frames\n"
                              "WHERE segment_path NOT IN (SELECT segment_path FROM analysis_batch_segments)\n"
                              "GROUP BY segment_path HAVING MIN(captured_at) >= ? AND MAX(captured_at) < ?\n"
                              "ORDER BY MIN(captured_at)",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) }, segmentRow);
}

std::optional<SegmentBatching::Segment> ContextStore::segment(const std::string& path)
{
    const auto lock = locked();
    const auto segments = connection().query(
        "SELECT segment_path, MIN(captured_at), MAX(captured_at), COUNT(*) FROM frames WHERE segment_path = ? "
        "GROUP BY segment_path",
        { path }, segmentRow);
    if (segments.empty())
        return std::nullopt;
    return segments.front();
}

bool ContextStore::isSegmentBatched(const std::string& path)
{
    const auto lock = locked();
    return !connection()
                .query("SELECT 1 FROM analysis_batch_segments WHERE segment_path = ?", { path },
                    [](const Row& row) { return row.int64(0); })
                .empty();
}

std::vector<ContextStore::SegmentFrame> ContextStore::segmentFrames(const std::vector<std::string>& paths)
{
    const auto lock = locked();
    std::vector<SegmentFrame> frames;
    for (const std::string& path : paths) {
        const auto rows = connection().query(
            "SELECT frame_index, captured_at FROM frames WHERE segment_path = ? ORDER BY captured_at, id", { path },
            [&](const Row& row) {
                return SegmentFrame { path, row.int64(0), row.date(1) };
            });
        frames.insert(frames.end(), rows.begin(), rows.end());
    }
    std::stable_sort(frames.begin(), frames.end(),
        [](const SegmentFrame& a, const SegmentFrame& b) { return a.capturedAt < b.capturedAt; });
    return frames;
}

} // namespace quorvel
