#pragma once

#include <cstdint>
#include <optional>

namespace quorvel {

// Handing the keyboard back to the window the user worked in before one of this program's
// windows took it. Tests of its users hand in a double.
class FocusReturn {
public:
    virtual ~FocusReturn() = default;

    // The active window when another process shows it; none when it is this program's or no
    // window is active.
    virtual std::optional<std::uint32_t> foreignActiveWindow() = 0;
    // Whether a window of this program is the active one.
    virtual bool isOwnWindowActive() = 0;
    // Asks the window manager to activate the window; false when it is gone or the request could
    // not be made.
    virtual bool activate(std::uint32_t window) = 0;
};

} // namespace quorvel
