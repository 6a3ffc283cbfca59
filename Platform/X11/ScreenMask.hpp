#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Platform/Media/PixelImage.hpp"
#include "Platform/X11/ScreenCapture.hpp"

namespace quorvel {

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The pixels of `frame` (rounded outwards) inside `area`, relative to the area's origin; empty
// when there are none.
PixelRect pixelsInside(const Rect& frame, const PixelRect& area);

// The widths of a margin around a window's area, in pixels, in the order the window properties
// give them (_NET_FRAME_EXTENTS, _GTK_FRAME_EXTENTS).
struct FrameMargin {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;

    bool isEmpty() const { return left <= 0 && right <= 0 && top <= 0 && bottom <= 0; }
    bool operator==(const FrameMargin&) const = default;
};

// A window at the top level of the desktop as the screenshot's mask weighs it: a window the
// window manager manages, or one that bypasses it (override-redirect: menus, pop-ups, tooltips,
// drop-down and completion lists), which is tied to an app only through what it tells.
struct StackedWindow {
    std::uint32_t id = 0;
    bool isManaged = false;
    bool isShown = false; // mapped where it can be seen
    Rect frame; // with its X border and the window manager's frame around it, in root pixels
    Rect clientFrame; // the window's own area inside that frame; empty: the frame
    // What a compositor may let through: a visual with alpha (ARGB) blends what lies below into the
    // window (translucent terminals, shadows, rounded corners), of the window or of the window
    // manager's frame around it; an opacity below full on the window or on its frame
    // (_NET_WM_WINDOW_OPACITY) blends all of it, the frame included; a shaped window shows only its
    // bounding region (root pixels); a window that draws its own decorations leaves its shadow's
    // margin (_GTK_FRAME_EXTENTS) transparent.
    bool hasAlpha = false;
    bool frameHasAlpha = false;
    bool isTranslucent = false;
    std::optional<std::vector<Rect>> shape;
    FrameMargin shadowMargin;
    std::optional<std::string> appID; // what the window itself tells (see DesktopApps)
    std::int32_t pid = 0; // the process that shows it; 0 when unknown
    std::uint32_t client = 0; // the X client that made it (the base of its resource ids)
    std::optional<std::uint32_t> transientFor; // WM_TRANSIENT_FOR
    std::optional<std::uint32_t> leader; // WM_CLIENT_LEADER
};

// What of a screenshot is painted over: every shown window of an excluded app that is not
// excepted, with its frame, where no shown window stacked above it is known to cover it with
// opaque pixels (under a compositor a window may let what lies below show through).
//
// A managed window that tells its app belongs to that app. A window that bypasses the window
// manager, and a managed one that tells no app (a dialog whose class names none), belongs to the
// app it names and to the apps of the managed windows it is tied to: the one it is transient
// for, those of its client leader, of its X client or of its process; it is painted over when any
// of them is excluded. One tied to no such window (an unknown tooltip, the window manager's own
// menu) is painted over wherever it overlaps a painted window, so that a menu or dialog of an
// excluded app whose owner cannot be found never shows.
class ScreenMask {
public:
    // `windows` bottom first, the managed windows that are not shown among them (they tie pop-ups
    // to their apps); `monitor` is the screenshot's part of the root window.
    ScreenMask(const std::vector<StackedWindow>& windows, const ContentFilter& filter, const PixelRect& monitor);

    // The rectangles to fill, in the screenshot's pixels, in stacking order; they may overlap.
    // Empty when nothing on the monitor is painted over.
    const std::vector<PixelRect>& areas() const { return areas_; }
    // Fills the areas with one opaque colour (0xAARRGGBB).
    void paint(const PixelSpan& image, std::uint32_t color) const;

private:
    std::vector<PixelRect> areas_;
};

} // namespace quorvel
