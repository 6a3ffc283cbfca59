#pragma once

#include "Platform/X11/ScreenRecordingAccess.hpp"

namespace quorvel {

// The app's own check that this session's screen can be recorded (an X11 session whose display
// opens), with the reason when it cannot. Main thread.
ScreenRecordingAccess appScreenRecordingAccess();

} // namespace quorvel
