#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// A video frame as the decoder gave it. Pictures are made from it only when asked for, scaled
// straight from the decoder's own format, so a reader that needs a small copy of every frame never
// converts one at full size. Valid only during the call that hands it out.
class DecodedFrame {
public:
    virtual ~DecodedFrame() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // The picture resampled to the size (area averaging when shrinking). Throws
    // SegmentReadError when a size is not positive or the picture cannot be converted.
    virtual PixelImage scaledImage(int width, int height) const = 0;
    // The picture resampled to the size as full-range 8-bit luminance, one byte per pixel, rows
    // top to bottom. Throws as scaledImage.
    virtual std::vector<std::uint8_t> scaledGray(int width, int height) const = 0;

    // The picture at its own size.
    PixelImage image() const { return scaledImage(width(), height()); }
};

} // namespace quorvel
