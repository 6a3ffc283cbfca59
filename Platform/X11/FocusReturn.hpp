#pragma once

#include <cstdint>
#include <optional>

namespace quorvel {

// Handing the keyboard back to the app the user worked in before one of this program's windows
// took it. Tests of its users hand in a double.
class FocusReturn {
public:
    virtual ~FocusReturn() = default;

    // The window of the regular app that was active most recently, other than this program's: a
    // normal or dialog window that the task bar shows. None when no such window has been active
    // since the watch began.
    virtual std::optional<std::uint32_t> returnWindow() = 0;
    // Whether a window of this program is the active one.
    virtual bool isOwnWindowActive() = 0;
    // Asks the window manager to activate the window; false when it is gone or the request could
    // not be made.
    virtual bool activate(std::uint32_t window) = 0;
};

} // namespace quorvel
