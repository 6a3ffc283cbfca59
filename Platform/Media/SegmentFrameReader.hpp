#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Platform/Media/DecodedFrame.hpp"
#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// A segment file could not be read: missing, not a video file, or cut short.
class SegmentReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the frames of a segment file back in presentation order.
class SegmentFrameReader {
public:
    // Called with the frame's second (its presentation time rounded half away from zero, which is
    // its index in the segment) and the decoded picture; returns false to stop reading.
    using FrameHandler = std::function<bool(std::int64_t second, const PixelImage& image)>;
    // The same with the frame as decoded, for handlers that need less than the whole picture.
    using DecodedFrameHandler = std::function<bool(std::int64_t second, const DecodedFrame& frame)>;

    virtual ~SegmentFrameReader() = default;

    // Decodes the file's video track frame by frame. A file without a video track delivers
    // nothing. Throws SegmentReadError.
    virtual void readDecoded(const std::filesystem::path& path, const DecodedFrameHandler& each) = 0;
    // The same, with every frame converted to a picture of its full size.
    void read(const std::filesystem::path& path, const FrameHandler& each);
};

// The FFmpeg reader.
std::unique_ptr<SegmentFrameReader> makeSegmentFrameReader();

} // namespace quorvel
