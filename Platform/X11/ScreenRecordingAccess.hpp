#pragma once

#include <string>

namespace quorvel {

// Whether the screen may be recorded here, and why not.
struct ScreenRecordingAccess {
    // What stands in the way.
    enum class Obstacle {
        none, // granted, or nothing known
        waylandSession, // a Wayland session, whose screen an X11 client never sees
        display, // the X display does not open
    };

    bool granted = false;
    std::string reason; // why it is not granted, for the log; empty when it is
    Obstacle obstacle = Obstacle::none;

    bool operator==(const ScreenRecordingAccess&) const = default;
};

} // namespace quorvel
