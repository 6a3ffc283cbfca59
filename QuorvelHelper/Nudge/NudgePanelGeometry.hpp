#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// Where the nudge panel goes and how its handles resize it, in screen coordinates with the
// origin at the top left (y down). The window is the card grown by a 6-point margin on every
// side; the card's top-right corner is the anchor that the panel keeps and stores.
namespace NudgePanelGeometry {

inline constexpr double margin = 6;
inline constexpr double cornerInset = 12; // the default corner, left of and below the screen's
inline constexpr double minCardWidth = 300;
inline constexpr double maxCardWidth = 640;
inline constexpr double minCardHeight = 120;
inline constexpr double closeButtonSide = 20;
inline constexpr double edgeHandle = 6;
inline constexpr double cornerHandle = 14;

struct Screen {
    Rect frame;
    Rect available; // without panels and docks
};

enum class Handle { top, left, bottom, right, topLeft, topRight, bottomLeft, bottomRight };
inline constexpr Handle handles[] = { Handle::top, Handle::left, Handle::bottom, Handle::right, Handle::topLeft,
    Handle::topRight, Handle::bottomLeft, Handle::bottomRight };

// The first screen, in the system's order, whose frame grown by 1 point contains the point.
std::optional<std::size_t> screenContaining(Point point, std::span<const Screen> screens);
// 12 points left of and below the top-right corner of the first screen's available area.
Point defaultTopRight(std::span<const Screen> screens);

struct Placement {
    Rect window;
    Point topRight; // of the card as placed
    friend bool operator==(const Placement&, const Placement&) = default;
};
// The window for a card of that size anchored at `topRight` (the default corner when none):
// on the screen that holds the anchor (else the first), no taller than its available area, and
// moved into that area where the anchor would push it out. At the default corner the window also
// keeps clear of the areas it would cover of those it keeps clear of (other windows' title bars
// and their buttons, the areas the programs' windows mark): it goes down below each, or where the
// available area has no room below, left of it. None without a size or a screen.
std::optional<Placement> place(
    Size card, std::optional<Point> topRight, std::span<const Screen> screens, std::span<const Rect> keepClear = {});

// A stored card size brought into the limits: width 300 to 640, height at least 120.
Size loadedCardSize(Size stored);
Size cardSize(const Rect& window);
Point topRight(const Rect& window);

// The window while a handle is dragged by `delta` since the window was `start`: the card stays
// 300 to 640 wide and 120 to the available height tall, and a dragged top or bottom edge stops
// at the available area (grown by the margin). `available` is the window's screen's area.
Rect resized(Handle handle, const Rect& start, Point delta, const Rect& available);

// The container's parts for a window of that size, in the window's own coordinates.
Rect cardRect(Size window);
Rect closeButtonRect();
Rect handleRect(Handle handle, Size window);

enum class Cursor { arrow, horizontal, vertical, diagonalDown, diagonalUp };
// Over a handle: the arrow inside the shown close button, else the handle's resize cursor.
Cursor cursor(Handle handle, Point inWindow, bool showsCloseButton);
Cursor resizeCursor(Handle handle);

} // namespace NudgePanelGeometry

} // namespace quorvel
