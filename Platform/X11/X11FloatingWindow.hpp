#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// What a small floating window asks of an EWMH window manager: to stay above other windows, on
// every desktop, out of the task bar and the pager; whether a compositing manager runs, so that
// the window may be translucent; and where the title bars of the windows on screen are, with the
// areas that windows mark for it, so that it can keep clear of their buttons.
class X11FloatingWindow {
public:
    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    explicit X11FloatingWindow(const std::optional<std::string>& display = std::nullopt);
    ~X11FloatingWindow();
    X11FloatingWindow(const X11FloatingWindow&) = delete;
    X11FloatingWindow& operator=(const X11FloatingWindow&) = delete;

    // A compositing manager owns the default screen's _NET_WM_CM_S<n> selection.
    bool isCompositing() const;
    // Adds above, sticky, skip-taskbar and skip-pager to the window's _NET_WM_STATE and puts it
    // on all desktops. For a window that is not mapped: the window manager reads both each time
    // the window is mapped, and may drop them when it is withdrawn.
    void markFloating(std::uint32_t window) const;
    // What a floating window keeps clear of, of the windows shown now (mapped, not minimised), in
    // root-window coordinates (top-left origin, pixels): the title bars the window manager draws
    // (each window's frame from its left to its right edge, as tall as the frame's top,
    // _NET_FRAME_EXTENTS; windows without a frame at the top have none), and the areas a window
    // marked (X11WindowMarks::setKeepClear). Empty when the window manager lists no windows.
    std::vector<Rect> keepClearAreas() const;
    // Whether the pointer's primary button is held now, as the X server sees it (also while the
    // window manager has the pointer, moving a window for the user).
    bool isPrimaryButtonDown() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace quorvel
