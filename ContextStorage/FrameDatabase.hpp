#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextStorage/AppSiteCatalog.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The recorder's writer of the frame index, on a connection of its own to the store file. Not
// thread-safe: its owner calls it from one serial context at a time. Writes post no change
// notice; the recorder announces saved frames itself.
class FrameDatabase {
public:
    // One captured frame as the recorder saw it.
    struct Frame {
        Date capturedAt;
        std::string segmentPath; // the H.265 segment file that holds the frame
        std::int64_t frameIndex = 0; // frames appended to the segment before this one
        std::optional<std::int64_t> idleSeconds; // since the user's last input event
        std::optional<std::string> bundleID; // the front app
        std::optional<bool> inDock; // whether the front app shows in the dock
        std::vector<std::string> hosts; // visible host names
        std::optional<std::string> windowTitle; // the front window's title
    };

    // Opens the store file (which must lie in an existing folder) and brings its schema up to
    // date. Throws SQLiteConnection::Failure.
    FrameDatabase(const std::filesystem::path& file, AppNameLookup appName);

    // Inserts wait at most this long for another connection that holds the store, so that a
    // busy store holds up the recorder's tick no longer than that.
    static constexpr std::chrono::milliseconds insertWait { 1000 };

    // Indexes the frame with its app, hosts and title in one transaction: any failure leaves
    // nothing of it, catalogue rows included.
    void insertFrame(const Frame& frame);
    // Indexes the frames in order in one transaction: all of them, or none on any failure.
    void insertFrames(const std::vector<Frame>& frames);
    // Removes the frames of the segment from the frame index `fromFrameIndex` on (every frame by
    // default), with their hosts and titles; how many frames went.
    std::int64_t deleteFrames(const std::string& segmentPath, std::int64_t fromFrameIndex = 0);
    // The frames indexed in the segment.
    std::int64_t frameCount(const std::string& segmentPath);
    // The paths among `segmentPaths` whose analysis batch is done.
    std::set<std::string> segmentsInDoneBatches(const std::vector<std::string>& segmentPaths);
    // The segment of the newest frame; nothing when there are no frames.
    std::optional<std::string> newestSegmentPath();
    // The segments of the frames captured at `since` or later.
    std::set<std::string> segmentPathsSince(Date since);

private:
    // One frame's rows, inside the caller's transaction.
    void insert(const Frame& frame);

    SQLiteConnection db_;
    AppNameLookup appName_;
};

} // namespace quorvel
