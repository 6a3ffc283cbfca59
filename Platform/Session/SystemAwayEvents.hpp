#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

class DBusConnection;
class DisplayPowerMonitor;
class LogindAwayMonitor;
class ScreenSaverAwayMonitor;

// The machine's away events: sleep and screen lock from logind on the system bus, the
// screensaver from org.freedesktop.ScreenSaver on the session bus, display sleep from the X
// server's DPMS state. Each source that is missing (no bus, no service, no display) never fires.
class SystemAwayEvents final : public AwayEventSource {
public:
    struct Sources {
        std::shared_ptr<DBusConnection> systemBus; // none: no sleep or lock events
        std::shared_ptr<DBusConnection> sessionBus; // none: no screensaver events
        std::optional<std::string> sessionID; // logind's session; none: $XDG_SESSION_ID or logind's pick
        std::optional<std::string> display; // none: $DISPLAY
        double displayPollInterval;
    };

    explicit SystemAwayEvents(Sources sources);
    ~SystemAwayEvents() override;

    // The process's events, started on first use over its own bus connections on the runtime.
    static std::shared_ptr<SystemAwayEvents> shared();

    [[nodiscard]] std::unique_ptr<AwaySubscription> subscribe(
        std::set<AwayEvent::Kind> kinds, Executor executor, Handler handler) override;

    // Returns once the bus sources listen.
    boost::asio::awaitable<void> ready();

    struct Subscribers;

private:
    std::shared_ptr<Subscribers> subscribers_;
    std::unique_ptr<LogindAwayMonitor> logind_;
    std::unique_ptr<ScreenSaverAwayMonitor> screenSaver_;
    std::unique_ptr<DisplayPowerMonitor> displayPower_;
};

} // namespace quorvel
