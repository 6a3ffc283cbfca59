#pragma once

#include <functional>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Task.hpp"
#include "Platform/Session/AwayEventSource.hpp"
#include "Platform/DBus/DBusConnection.hpp"

namespace quorvel {

// Screensaver events from org.freedesktop.ScreenSaver on the session bus: ActiveChanged(true)
// when it starts, ActiveChanged(false) when it stops, heard only from the owner of that name.
// Without a screensaver service the events never fire; that is logged once.
class ScreenSaverAwayMonitor {
public:
    using Emit = std::function<void(AwayEvent)>;

    // `emit` runs on the connection's executor.
    ScreenSaverAwayMonitor(std::shared_ptr<DBusConnection> sessionBus, Emit emit);
    ~ScreenSaverAwayMonitor();

    // Returns once the monitor listens.
    boost::asio::awaitable<void> ready();

    struct State;

private:
    std::shared_ptr<State> state_;
    Task<void> setUp_;
};

} // namespace quorvel
