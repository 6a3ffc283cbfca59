#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/SystemColorScheme.hpp"
#include "SharedUI/Theme/Theme.hpp"

namespace quorvel {

class ColorSchemePortal;
class UserDefaults;

// Keeps the process's appearance in step with the user's theme and, for `system`, with the
// desktop's colour-scheme preference: read at start, then followed through the portal's change
// signal. It applies an appearance only when it differs from the one applied last. Confined to
// the main executor.
class ThemeFollower : public std::enable_shared_from_this<ThemeFollower> {
public:
    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<NotificationCenter> center; // the settings change notification
        std::shared_ptr<ColorSchemePortal> portal; // none without a session bus: light
        std::function<void(Appearance)> apply; // QtTheme::apply in the programs
    };

    static std::shared_ptr<ThemeFollower> make(Executor mainExecutor, Sources sources);

    // Reads the desktop's preference, applies the appearance and starts following both.
    boost::asio::awaitable<void> start();

    std::optional<Appearance> applied() const { return applied_; }
    std::optional<SystemColorScheme> desktop() const { return desktop_; }

private:
    ThemeFollower(Executor mainExecutor, Sources sources);
    void update();

    Executor mainExecutor_;
    Sources sources_;
    std::optional<SystemColorScheme> desktop_;
    std::optional<Appearance> applied_;
    NotificationObserver settingsObserver_;
    DBusMatch portalMatch_;
};

} // namespace quorvel
