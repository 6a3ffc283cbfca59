#include "tests/Quorvel/App/InstalledAppFixture.hpp"

#include <signal.h>

#include <chrono>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace quorvel::test {

namespace fs = std::filesystem;

InstalledAppFixture::InstalledAppFixture(std::string identifier)
    : identifier(std::move(identifier))
{
    UserDefaults app = settings();
    app.set(OnboardingFlow::stateKey, std::string("completed"));
    app.set("recordingEnabled", SettingsValue(false));
    // The stand-in reports the permission as a helper does, so that the watchdog keeps it.
    UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), this->identifier + ".helper")
        .set("helperScreenRecordingGranted", SettingsValue(true));
    EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true));
}

InstalledAppFixture::~InstalledAppFixture()
{
    for (const auto& helper :
        AppChannel::runningApplications(identifier + ".helper", fs::canonical(installation) / "helper" / "Quorvel Helper").here)
        ::kill(helper.pid, SIGKILL);
}

UserDefaults InstalledAppFixture::settings() const
{
    return UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), identifier);
}

std::string InstalledAppFixture::startApp(const std::map<std::string, std::optional<std::string>>& environment)
{
    copyStore();
    launch({}, environment);
    return desktop.waitForWindow({ "--class", identifier });
}

void InstalledAppFixture::copyStore()
{
    value("PRAGMA wal_checkpoint(TRUNCATE)"); // everything in the main file, which is copied
    fs::create_directories(home / "data" / "Quorvel");
    fs::copy_file(storeFile, home / "data" / "Quorvel" / "quorvel.sqlite");
}

void InstalledAppFixture::launch(
    const std::vector<std::string>& arguments, const std::map<std::string, std::optional<std::string>>& environment)
{
    std::map<std::string, std::optional<std::string>> variables { { "QT_QPA_PLATFORM", "xcb" },
        { "DBUS_SESSION_BUS_ADDRESS", bus.address() }, { "XDG_CONFIG_HOME", (home / "config").string() },
        { "XDG_DATA_HOME", (home / "data").string() }, { "XDG_CACHE_HOME", (home / "cache").string() },
        { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
        // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes
        // desktop tests).
        { "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0" } };
    for (const auto& [name, variable] : environment)
        variables[name] = variable;
    std::vector<std::string> command { (fs::canonical(installation) / "bin" / "quorvel").string() };
    command.insert(command.end(), arguments.begin(), arguments.end());
    app = desktop.start(std::move(command), variables);
}

std::optional<AccessibleElement> InstalledAppFixture::waitFor(
    std::string_view role, std::string_view name, const std::function<bool(const AccessibleElement&)>& holds) const
{
    std::optional<AccessibleElement> found;
    waitUntil(
        [&] {
            for (auto& candidate : showingElements({ app->pid() }))
                if ((role.empty() || candidate.role == role) && candidate.name == name && !candidate.frame.isEmpty()
                    && (!holds || holds(candidate)))
                    found = candidate;
            return found.has_value();
        },
        std::chrono::seconds(30));
    return found;
}

void InstalledAppFixture::click(QPoint at) const
{
    desktop.xdotool({ "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1" });
}

QRect InstalledAppFixture::area(const std::string& window) const
{
    const auto geometry = desktop.geometry(window);
    return { geometry.x, geometry.y, geometry.width, geometry.height };
}

QImage InstalledAppFixture::screen() const
{
    const PixelImage picture = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
    return QImage(picture.bgra.data(), picture.width, picture.height, static_cast<qsizetype>(picture.bytesPerRow()),
        QImage::Format_ARGB32)
        .copy();
}

} // namespace quorvel::test
