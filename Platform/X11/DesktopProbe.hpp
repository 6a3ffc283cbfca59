#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Platform/X11/ScreenRecordingAccess.hpp"

namespace quorvel {

// One monitor of the desktop, in root-window coordinates (top-left origin, pixels).
struct DisplayMonitor {
    std::uint32_t id = 0; // the monitor's name atom: stable while the output stays connected
    std::string name; // the output's name ("DP-1"); may be empty
    Rect frame;

    bool operator==(const DisplayMonitor&) const = default;
};

// A top-level window of an application, as the window manager lists it.
struct DesktopWindow {
    std::uint32_t id = 0; // the client window
    std::int32_t pid = 0; // the owning process; 0 when unknown
    std::optional<std::string> appID; // reverse-DNS app id (see DesktopApps); none when unknown
    std::optional<std::string> title; // none when the window has none or it is empty
    Rect frame; // the client area in root coordinates
    Rect outerFrame; // the client area with the window manager's frame around it
    bool isNormalLayer = false; // a normal or dialog window that is not kept above the others
    bool isShown = false; // mapped (not minimised, not on another desktop)
    bool isInDock = false; // a normal window, not skipped by the task bar, whose app is not hidden

    bool operator==(const DesktopWindow&) const = default;
};

// What the recorder and the desk-return tracker ask the desktop at every capture: the front window,
// the windows in stacking order, the monitors and the pointer, the user's idle time, and whether
// the session is locked, the screen saver runs or the display sleeps. Calls block briefly while
// the X server or a system service answers; a service that is missing answers "no" or none.
class DesktopProbe {
public:
    virtual ~DesktopProbe() = default;

    // Granted on an X11 display that opens, in a session that is not Wayland.
    virtual ScreenRecordingAccess screenRecordingAccess() = 0;

    // The active window (_NET_ACTIVE_WINDOW); none when no window is active.
    virtual std::optional<DesktopWindow> frontWindow() = 0;
    // The managed windows in stacking order, bottom first.
    virtual std::vector<DesktopWindow> windows() = 0;

    // The monitors, the primary first.
    virtual std::vector<DisplayMonitor> monitors() = 0;
    // The monitor under the pointer, else the first; none without monitors.
    virtual std::optional<DisplayMonitor> monitorUnderPointer() = 0;

    // Whole seconds since the user's last keyboard or pointer input; none when unknown.
    virtual std::optional<std::int64_t> secondsSinceLastInput() = 0;
    // The login session is locked (logind LockedHint); false when unknown.
    virtual bool isScreenLocked() = 0;
    // The screen saver runs (org.freedesktop.ScreenSaver GetActive); false when unknown.
    virtual bool isScreenSaverActive() = 0;
    // The display is powered down (DPMS); false when unknown.
    virtual bool isDisplayAsleep() = 0;
};

} // namespace quorvel
