#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/X11/WindowActivator.hpp"

namespace quorvel {

class X11DisplayLink;

// WindowActivator over EWMH: the window manager's client list with each window's _NET_WM_PID,
// title and app id, and _NET_ACTIVE_WINDOW requests sent as a pager sends them. Reconnects to a
// display that went away at the next call.
class X11WindowActivator final : public WindowActivator {
public:
    struct Options {
        std::optional<std::string> display; // none: $DISPLAY
        std::shared_ptr<const DesktopApps> apps; // none: DesktopApps::fromEnvironment()
    };

    explicit X11WindowActivator(Options options = {});
    ~X11WindowActivator() override;

    std::optional<std::int32_t> processOf(std::string_view appID) override;
    bool activate(std::int32_t pid, const std::optional<std::string>& title) override;

private:
    const std::shared_ptr<const DesktopApps> apps_;
    std::mutex mutex_;
    std::unique_ptr<X11DisplayLink> display_; // guarded by mutex_
};

} // namespace quorvel
