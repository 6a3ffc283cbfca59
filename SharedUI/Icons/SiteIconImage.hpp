#pragma once

#include <optional>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// Turns a downloaded icon into what the store keeps for a site: a 64 × 64 PNG holding the frame
// nearest to 64 pixels (of an ICO's several), scaled to fit and centred on transparency.
class SiteIconImage {
public:
    SiteIconImage() = delete;

    static constexpr int side = 64;

    // None when no frame can be read (see IconDecoder for what is refused).
    static std::optional<Bytes> normalizedPNG(ByteView data);
};

} // namespace quorvel
