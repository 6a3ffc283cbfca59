#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/X11/DesktopProbe.hpp"

namespace quorvel {

class DBusQuery;
class X11DisplayLink;

// The desktop probe of an X11 session: EWMH and RandR over xcb for windows and monitors,
// MIT-SCREEN-SAVER for idle time, DPMS for display sleep; logind (system bus) for the lock and
// org.freedesktop.ScreenSaver (session bus) for the screen saver. Reconnects to a display that
// went away at the next call. Any thread may call it.
class X11DesktopProbe final : public DesktopProbe {
public:
    struct Options {
        std::optional<std::string> display; // none: $DISPLAY
        std::optional<std::string> systemBusAddress; // none: the system bus
        std::optional<std::string> sessionBusAddress; // none: the session bus
        std::optional<std::string> sessionID; // none: $XDG_SESSION_ID, else logind's choice
        std::shared_ptr<const DesktopApps> apps; // none: DesktopApps::fromEnvironment()
    };

    explicit X11DesktopProbe(Options options = {});
    ~X11DesktopProbe() override;

    ScreenRecordingAccess screenRecordingAccess() override;
    std::optional<DesktopWindow> frontWindow() override;
    std::vector<DesktopWindow> windows() override;
    std::vector<DisplayMonitor> monitors() override;
    std::optional<DisplayMonitor> monitorUnderPointer() override;
    std::optional<std::int64_t> secondsSinceLastInput() override;
    bool isScreenLocked() override;
    bool isScreenSaverActive() override;
    bool isDisplayAsleep() override;

private:
    std::optional<std::string> sessionPath();

    const Options options_;
    const std::shared_ptr<const DesktopApps> apps_;
    std::mutex mutex_;
    std::unique_ptr<X11DisplayLink> display_; // guarded by mutex_
    std::unique_ptr<DBusQuery> systemBus_; // guarded by mutex_
    std::unique_ptr<DBusQuery> sessionBus_; // guarded by mutex_
    std::optional<std::string> sessionPath_; // guarded by mutex_
};

} // namespace quorvel
