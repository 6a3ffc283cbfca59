#include <QApplication>
#include <QWidget>

#include "AppSupport/AppChannel.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"
#include "Quorvel/Permissions/PermissionGuide.hpp"
#include "Quorvel/Permissions/PermissionGuidePanel.hpp"

namespace quorvel {
namespace {

std::function<void()>& settingsOpener()
{
    static std::function<void()> open;
    return open;
}

// Brings the app's front window forward: an activation request to the window manager.
void activateApp()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::Window) {
            widget->raise();
            widget->activateWindow();
            return;
        }
    }
}

} // namespace

void PermissionGuide::setSettingsOpener(std::function<void()> open)
{
    settingsOpener() = std::move(open);
}

PermissionGuide& PermissionGuide::shared()
{
    static PermissionGuide guide([] {
        const auto launcher = HelperLauncher::shared();
        return Environment {
            [](SystemPermission permission) {
                return SystemPermissions::isGranted(
                    permission, { UserDefaults::standard(), [] { return appScreenRecordingAccess().granted; } });
            },
            [] { return appScreenRecordingAccess(); },
            makeAtspiAccessibilitySwitch(),
            [launcher] { return launcher->isHelperRunning(); },
            [launcher] { launcher->launchNow(); },
            [launcher] { return launcher->loginItemStatus(); },
            [] { activateApp(); },
            [] {
                if (settingsOpener())
                    settingsOpener()();
            },
            [] { return AppChannel::resolvedLanguage(); },
            Runtime::shared().clock(),
            MainExecutor::get(),
        };
    }());
    // Shows while the guide is open, until the event loop ends.
    static std::unique_ptr<PermissionGuidePanel> panel = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { panel.reset(); });
        return std::make_unique<PermissionGuidePanel>(guide);
    }();
    return guide;
}

} // namespace quorvel
