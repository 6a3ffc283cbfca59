#pragma once

#include <optional>
#include <vector>

#include <QImage>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// Decodes icon images from outside (downloaded or stored) with a bounded reader: only PNG, ICO,
// JPEG, GIF, BMP and WebP (never SVG, never a format guessed from a plug-in), no frame declaring
// more than 4096 × 4096 pixels, and a cap on what the reader may allocate.
class IconDecoder {
public:
    IconDecoder() = delete;

    static constexpr int maximumSide = 4096;
    static constexpr int allocationLimitMiB = 64;

    // Every frame that could be read (an ICO holds several), in file order; empty for anything else.
    static std::vector<QImage> frames(ByteView data);
    // The first frame.
    static std::optional<QImage> image(ByteView data);
};

} // namespace quorvel
