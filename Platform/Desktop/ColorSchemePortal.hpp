#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/SystemColorScheme.hpp"

namespace quorvel {

// Reads the desktop's colour-scheme preference ("org.freedesktop.appearance" "color-scheme" of the
// XDG settings portal on the session bus) and hears of its changes.
class ColorSchemePortal {
public:
    using Handler = std::function<void(SystemColorScheme)>;

    explicit ColorSchemePortal(std::shared_ptr<DBusConnection> bus);

    // The preference now; none when no portal answers (or it answers with something else).
    boost::asio::awaitable<std::optional<SystemColorScheme>> read();
    // Calls `handler` on the bus's executor for every change, until the match goes. The match is
    // in effect once a later call on the bus has returned.
    [[nodiscard]] DBusMatch observe(Handler handler);

    // The portal's number: 1 prefers dark, 2 prefers light, 0 (and any other) no preference;
    // none for a value that is not a number.
    static std::optional<SystemColorScheme> scheme(const DBusValue& value);

private:
    std::shared_ptr<DBusConnection> bus_;
};

} // namespace quorvel
