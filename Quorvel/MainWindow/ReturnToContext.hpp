#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Quorvel/Day/DayReader.hpp"

namespace quorvel {

// The app's side of going back to where a context's work happened: it looks up the context's
// work environment, checks that its app is installed and asks the helper, which opens it and
// raises its window, with the relay command returnToContext (returnToContextAgain for the second
// click of a double click) and the context id in decimal. Nothing is reported: no store, no
// environment or an app that is not installed end it silently.
class ReturnToContext {
public:
    struct Sources {
        DayReaderSource reader;
        // Whether the app with that id is installed.
        std::function<bool(const std::string& appID)> isInstalled;
        std::function<void(ProcessRelay::Command, std::string payload)> post;
    };

    // Over the app's store, the desktop's entries as they are at each return, and the relay.
    static Sources app();
    // Installed: the desktop has an entry for the id, found as the recorder finds a window's app
    // (a browser's fixed id, "org.mozilla.firefox", finds the browser's entry, "firefox-esr").
    static bool isInstalled(const DesktopApps& apps, const std::string& appID);
    // The same over the desktop's entries read afresh, so that an app installed or removed since
    // counts as it is now.
    static bool isInstalled(const std::string& appID);

    static boost::asio::awaitable<void> run(Sources sources, std::int64_t contextID, bool again);
};

} // namespace quorvel
