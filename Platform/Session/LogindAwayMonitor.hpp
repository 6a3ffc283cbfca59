#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Task.hpp"
#include "Platform/Session/AwayEventSource.hpp"
#include "Platform/DBus/DBusConnection.hpp"

namespace quorvel {

// Sleep and screen-lock events from logind (org.freedesktop.login1) on the system bus:
// PrepareForSleep(true) is going to sleep and PrepareForSleep(false) waking; the session's Lock
// and Unlock signals and its LockedHint property tell whether the session is locked, and each
// change of that state is reported once however many of them announce it. Signals are heard only
// from the owner of the logind name.
//
// The session is $XDG_SESSION_ID's, else the one logind picks for this user
// (/org/freedesktop/login1/session/auto). Without logind, or without a session, the events
// concerned never fire; that is logged once.
class LogindAwayMonitor {
public:
    using Emit = std::function<void(AwayEvent)>;

    // `emit` runs on the connection's executor.
    LogindAwayMonitor(std::shared_ptr<DBusConnection> systemBus, std::optional<std::string> sessionID, Emit emit);
    ~LogindAwayMonitor();

    // Returns once the monitor listens (or has found that it cannot).
    boost::asio::awaitable<void> ready();

    struct State;

private:
    std::shared_ptr<State> state_;
    Task<void> setUp_;
};

} // namespace quorvel
