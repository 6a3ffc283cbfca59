#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Platform/Media/DecodedFrame.hpp"
#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// The two reductions of a recorded or captured screen that the judges compare and send.
namespace FrameImages {

// A gray picture 64 pixels wide, 8-bit luminance per pixel, rows = max(1, round(64 * height /
// width)): the whole image scaled in. 1920x1080 gives 36 rows. An empty image gives no bytes.
std::vector<std::uint8_t> grayThumbnail(const PixelImage& image);
// The same of a decoded frame, scaled straight from the decoder's picture.
std::vector<std::uint8_t> grayThumbnail(const DecodedFrame& frame);

// JPEG data (quality 85) of the image scaled by min(720 / height, 1): at most 720 pixels high,
// never enlarged. None when it cannot be encoded.
std::optional<std::vector<std::uint8_t>> frameJPEG(const PixelImage& image);
// The same of a decoded frame, scaled straight from the decoder's picture.
std::optional<std::vector<std::uint8_t>> frameJPEG(const DecodedFrame& frame);

// Frame handlers for SegmentFrameReader::readDecoded.
// Stores the thumbnail under the second (replacing one there); always continues.
bool collectThumbnail(std::int64_t second, const DecodedFrame& frame, std::map<std::int64_t, std::vector<std::uint8_t>>& into);
// Stores the JPEG of a wanted second (removes that second when none could be made); continues
// while `into` holds fewer entries than `wanted` has. Frames of other seconds are not converted.
bool collectJPEG(std::int64_t second, const DecodedFrame& frame, const std::set<std::int64_t>& wanted,
    std::map<std::int64_t, std::vector<std::uint8_t>>& into);

} // namespace FrameImages

} // namespace quorvel
