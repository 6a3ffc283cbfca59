#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Platform/X11/ScreenMask.hpp"

namespace quorvel::ScreenTextBlocks {

// Blocks up to this height are a line of text or a few; taller ones may hold pictures or columns.
inline constexpr int lineHeightLimit = 64;

// The blocks a screen's text is read in: its lines of text, found as the pieces of its ink (the
// pixels at an edge with a neighbour, leaving out long straight edges such as borders, frames
// and rules) whose letters and words are closer than 12 pixels along a row and that touch from
// one row to the next, the pieces of one line that lie closer than twice its height joined, and
// the dots, accents and underlines over and under a line kept with it. So the lines of windows
// side by side or overlapping are blocks of their own, and a line that moves (as a window
// scrolls) is the same block in its new place.
//
// `gray` holds `width` * `height` 8-bit pixels, rows top to bottom. The blocks come in reading
// order: top to bottom, blocks level with each other left to right; an empty picture has none.
std::vector<PixelRect> blocks(std::span<const std::uint8_t> gray, int width, int height);

} // namespace quorvel::ScreenTextBlocks
