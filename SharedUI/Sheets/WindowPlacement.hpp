#pragma once

#include "Foundation/Geometry.hpp"

namespace quorvel {

// Where a window goes relative to another, in screen coordinates with the origin at the top left:
// the windows' frames and the screen's available area (without panels and docks). A window is
// always moved into the available area where it would reach out of it; one larger than the area
// keeps its top-left corner inside.
namespace WindowPlacement {

inline constexpr double besideGap = 8; // between a window and one placed beside it

// The top-left corner of a window of `size` centred over `over`.
Point centred(const Rect& over, Size size, const Rect& available);

// The top-left corner of a window that lay at `before` and now is of `size`: its top edge and its
// horizontal middle stay where they were, so that what it shows above the change stays in place.
Point resized(const Rect& before, Size size, const Rect& available);

// The top-left corner of a window of `size` beside `owner`, their tops level: to its right where
// the area has room, else to its left, else as far right as the area allows.
Point beside(const Rect& owner, Size size, const Rect& available);

// The top-left corner of a popover of `size` that hangs from `anchor` (a control of `window`):
// centred under it, moved sideways to lie within the window where it is narrow enough, then into
// the area; above the anchor where the area has no room below it.
Point below(const Rect& anchor, Size size, const Rect& window, const Rect& available);

} // namespace WindowPlacement

} // namespace quorvel
