#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Media/PixelImage.hpp"

namespace quorvel::ImageScaling {

// The image resampled to the size (area averaging when shrinking). Throws std::runtime_error when
// a size is not positive.
PixelImage scaled(const PixelImage& image, int width, int height);
// The image resampled to the size as 8-bit luminance, one byte per pixel, rows top to bottom.
std::vector<std::uint8_t> scaledGray(const PixelImage& image, int width, int height);

} // namespace quorvel::ImageScaling
