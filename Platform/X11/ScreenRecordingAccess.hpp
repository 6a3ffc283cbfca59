#pragma once

#include <string>

namespace quorvel {

// Whether the screen may be recorded here, and why not.
struct ScreenRecordingAccess {
    bool granted = false;
    std::string reason; // why it is not granted; empty when it is

    bool operator==(const ScreenRecordingAccess&) const = default;
};

} // namespace quorvel
