#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContextStorage/AppSiteCatalog.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "Foundation/Date.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/Media/SegmentWriter.hpp"

namespace quorvel {

class Clock;

// The recorder's segment files and their frame index: the "recordings" folder beside the store
// file, the open segment, and the rules for finishing, recovering and deleting segments. A
// segment is named after the local time it was opened ("20250314_093015123.mp4"); when that
// name is taken (the clock was set back) it gets "-1", "-2", ... before the extension, so a
// finished segment is never replaced. Not thread-safe: the recorder calls it from its actor.
class FrameStore {
public:
    static constexpr const char* recordingsFolderName = "recordings";
    // Age after which a segment is deleted whether or not it was analysed.
    static constexpr double maximumAge = 86400;

    struct Environment {
        std::filesystem::path supportDirectory; // holds the store file and the recordings folder
        AppNameLookup appName;
        SegmentWriterFactory openWriter;
        std::shared_ptr<SegmentFrameReader> reader;
        std::shared_ptr<Clock> clock; // the wall clock names segments and ages them
        // Only the product's own installation deletes old segments; builds under another
        // identifier keep every recording.
        bool deletesOldSegments = true;
        // The room on the file system of a path; tests hand in their own.
        std::function<std::filesystem::space_info(const std::filesystem::path&)> space
            = [](const std::filesystem::path& path) { return std::filesystem::space(path); };
    };

    // The room recording leaves free on the file system of the store and the recordings: 16 MiB,
    // or a sixteenth of a smaller file system; enough to finish a segment and to write the store
    // and the settings. Recording stops with less and resumes with twice as much.
    static std::uintmax_t reserve(std::uintmax_t capacity);

    // Creates the recordings folder (0700) and opens the store's frame index. Throws
    // std::filesystem::filesystem_error or SQLiteConnection::Failure.
    explicit FrameStore(Environment environment);

    const std::filesystem::path& recordingsFolder() const { return recordingsFolder_; }
    FrameDatabase& database() { return database_; }
    // The open segment; null when none is open.
    SegmentWriter* segment() const { return segment_.get(); }
    // When the open segment was opened, by the store's clock.
    Date segmentOpenedAt() const { return segmentOpenedAt_; }

    // Called with the path of every segment that was finished complete.
    std::function<void(const std::string& path)> onSegmentFinished;

    // The file name of a segment opened at `date`, with the suffix number when it is not 0.
    static std::string segmentName(Date date, int suffix = 0);
    // Opens a new segment of the picture size named after now, as the open one. Throws
    // SegmentWriterError.
    SegmentWriter& openSegment(int width, int height);
    // Closes the open segment: one that holds frames is reported (a writer that failed keeps the
    // frames appended before), an empty one is deleted. Old segments are deleted afterwards.
    void finishSegment();
    // At start: the newest indexed segment, left open when the helper ended without finishing it,
    // is cut back to its whole frames and keeps their rows (the rows of frames it lost go); it is
    // deleted with its rows when no frame of it can be read.
    void recoverLastSegment();
    // At start, after recoverLastSegment(): deletes the segments that no frame row names (the
    // helper ended after it opened one and before it indexed its first frame), which nothing
    // would ever read. Only files named as segments are weighed, and the rows are looked up by
    // file name, so that a support folder reached by another path keeps its segments; a look-up
    // that fails deletes nothing.
    void deleteUnindexedSegments();
    // Deletes the segments of done analysis batches and those older than maximumAge; never the
    // open one, nothing but regular ".mp4" files directly in the folder. Their rows stay.
    void deleteOldSegments();
    // Deletes a segment's frame rows, then its file; when the rows cannot be deleted, the file
    // stays too. A path that does not name a regular file directly in the recordings folder keeps
    // its file; only its rows go.
    void deleteSegment(const std::string& path);

private:
    bool isOwnSegmentFile(const std::filesystem::path& path) const;

    const Environment environment_;
    const std::filesystem::path recordingsFolder_;
    FrameDatabase database_;
    std::unique_ptr<SegmentWriter> segment_;
    Date segmentOpenedAt_;
};

} // namespace quorvel
