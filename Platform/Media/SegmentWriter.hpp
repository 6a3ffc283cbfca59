#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Foundation/Date.hpp"
#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// A segment file could not be started.
class SegmentWriterError : public std::runtime_error {
public:
    enum class Code {
        fileExists, // a file of that name is there already; it is left alone
        cannotCreate, // the file could not be made (folder missing, no permission)
        cannotStart, // no encoder could be set up for the picture size
        noRoom, // the file system (or the user's quota) had no room for the file's start; no file is left
    };

    SegmentWriterError(Code code, const std::string& message)
        : std::runtime_error(message)
        , code_(code)
    {
    }

    Code code() const { return code_; }

private:
    Code code_;
};

// Writes one segment: an MP4 file holding one H.265 video track in which the frame with index k is
// shown at second k. The file is created new (mode 0600) and fragmented: every appended frame is
// written out at once as a fragment of its own, so that a file whose writer never finished (its
// program was killed) still holds every frame append() gave an index for; finish() adds the
// durations and the index of the key frames that players read to seek (see SegmentLayout). Not
// thread-safe: one owner calls it.
class SegmentWriter {
public:
    virtual ~SegmentWriter() = default;

    virtual const std::filesystem::path& path() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual Date startedAt() const = 0;

    // Encodes the image (scaled when its size differs from the segment's) as the next frame;
    // gives its index, or none when the writer refused it.
    virtual std::optional<std::int64_t> append(const PixelImage& image) = 0;
    // Whether the writer has failed for good: every further append is refused. The file keeps the
    // frames appended before; a frame written out in part is cut off.
    virtual bool hasFailed() const = 0;
    // Whether it failed because the file system (or the user's quota) had no room left.
    virtual bool ranOutOfRoom() const = 0;
    // Closes the file, with its durations and index unless the writer failed; true when the file
    // holds at least one frame. Later calls return false.
    virtual bool finish() = 0;
};

// Opens a new segment writer for a file of the picture size; throws SegmentWriterError.
using SegmentWriterFactory
    = std::function<std::unique_ptr<SegmentWriter>(const std::filesystem::path& path, int width, int height)>;

// The FFmpeg writer: libx265 through libavcodec in a fragmented MP4 container, yuv420p, one key
// frame at least every 30 frames, no B-frames, one encoder thread. Throws SegmentWriterError.
std::unique_ptr<SegmentWriter> openSegmentWriter(const std::filesystem::path& path, int width, int height);

} // namespace quorvel
