#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/X11/FocusReturn.hpp"

namespace quorvel {

class X11Display;

// FocusReturn through the window manager's EWMH properties (_NET_ACTIVE_WINDOW, the client list
// and _NET_WM_PID).
class X11FocusReturn final : public FocusReturn {
public:
    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    explicit X11FocusReturn(const std::optional<std::string>& display);
    ~X11FocusReturn() override;

    std::optional<std::uint32_t> foreignActiveWindow() override;
    bool isOwnWindowActive() override;
    bool activate(std::uint32_t window) override;

private:
    std::unique_ptr<X11Display> display_;
};

} // namespace quorvel
