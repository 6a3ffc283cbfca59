#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quorvel {

// What a small floating window asks of an EWMH window manager: to stay above other windows, on
// every desktop, out of the task bar and the pager; and whether a compositing manager runs, so
// that the window may be translucent.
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

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace quorvel
