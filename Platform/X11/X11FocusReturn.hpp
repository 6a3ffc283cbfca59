#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/X11/FocusReturn.hpp"

namespace quorvel {

class X11Display;

// FocusReturn through the window manager's EWMH properties (_NET_ACTIVE_WINDOW, the client list,
// _NET_WM_PID and the window's type and state). From its construction on, a thread of its own
// follows every change of the active window on a connection of its own and keeps the last one
// of a regular app.
class X11FocusReturn final : public FocusReturn {
public:
    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    explicit X11FocusReturn(const std::optional<std::string>& display);
    ~X11FocusReturn() override;
    X11FocusReturn(const X11FocusReturn&) = delete;
    X11FocusReturn& operator=(const X11FocusReturn&) = delete;

    std::optional<std::uint32_t> returnWindow() override;
    bool isOwnWindowActive() override;
    bool activate(std::uint32_t window) override;

private:
    struct Watch;
    std::unique_ptr<X11Display> display_;
    std::unique_ptr<Watch> watch_;
};

} // namespace quorvel
