#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Platform/ScreenMask.hpp"

namespace quorvel::ScreenTextBlocks {

// Regions up to this height are cut as a line of text (or a few lines that touch).
inline constexpr int lineHeightLimit = 64;

// The blocks a screen's text is read in, found by cutting the picture along blank stripes: a
// stripe is blank when no two neighbouring pixels along it differ by much (a straight line that
// crosses the whole region, such as a window's border, leaves it blank). A region is cut into the
// bands between its blank rows first; where there are none, a band of text line height into the
// pieces between wide blank columns (the lines of windows side by side), and a taller region
// in two at its widest blank column. Each block is trimmed to its content, and a band a few
// pixels thin (the dots over a line, an underline) stays with the nearer band beside it.
//
// `gray` holds `width` * `height` 8-bit pixels, rows top to bottom. The blocks come in reading
// order: top to bottom, and left to right within a band; an empty picture has none.
std::vector<PixelRect> blocks(std::span<const std::uint8_t> gray, int width, int height);

} // namespace quorvel::ScreenTextBlocks
