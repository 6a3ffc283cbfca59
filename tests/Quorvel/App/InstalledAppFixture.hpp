#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::test {

// The staged bundle's `quorvel`, copied under an identifier of its own with the helper stand-in,
// for a user past the first run with recording off, on an X display with a window manager and a
// session bus whose accessibility is on: started over the fixture's store, driven as a user does
// and read back as a screen reader and the screen show it.
class InstalledAppFixture : public StoreFixture {
protected:
    explicit InstalledAppFixture(std::string identifier);
    ~InstalledAppFixture() override;

    // The app's own settings, as another program reads and writes them.
    UserDefaults settings() const;
    // Starts the app over a copy of the fixture's store, with these variables too; its main
    // window's id, empty when none came.
    std::string startApp(const std::map<std::string, std::optional<std::string>>& environment = {});
    // The two steps of startApp: the store into the app's data folder, and the app started with
    // these launch arguments and variables, over whatever store is there.
    void copyStore();
    void launch(const std::vector<std::string>& arguments = {},
        const std::map<std::string, std::optional<std::string>>& environment = {});

    // The showing element of the app of that role (any when empty) and name, once there is one
    // that `holds`.
    std::optional<AccessibleElement> waitFor(std::string_view role, std::string_view name,
        const std::function<bool(const AccessibleElement&)>& holds = {}) const;
    void click(QPoint at) const;
    void click(const QRect& frame) const { click(frame.center()); }
    // A window's client area on the screen.
    QRect area(const std::string& window) const;
    QImage screen() const;

    const std::string identifier;
    TemporaryDirectory installationFolder;
    std::filesystem::path installation = installationFolder.path() / "Quorvel";
    const TestInstallation layout = TestInstallation::stagedApp(installation, identifier);
    TemporaryDirectory homeFolder;
    std::filesystem::path home = homeFolder.path();
    XvfbDesktop desktop;
    PrivateBus bus;
    const ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
    mutable X11ScreenCapture capture { desktop.display(), std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}) };
    std::unique_ptr<Subprocess> app;
};

} // namespace quorvel::test
