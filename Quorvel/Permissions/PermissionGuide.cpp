#include "Quorvel/Permissions/PermissionGuide.hpp"

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

PermissionGuide::PermissionGuide(Environment environment)
    : environment_(std::move(environment))
{
}

void PermissionGuide::open(SystemPermission permission, bool reopensSettings)
{
    permission_ = permission;
    reopensSettings_ = reopensSettings;
    readStatus();
    if (!isOpen_) {
        isOpen_ = true;
        ticker_.start(environment_.clock, environment_.executor, checkInterval, [this] {
            check();
            return isOpen_;
        });
    }
    onChange_.notify();
}

void PermissionGuide::close()
{
    if (!isOpen_)
        return;
    isOpen_ = false;
    ticker_.stop();
    onChange_.notify();
}

void PermissionGuide::check()
{
    if (!isOpen_)
        return;
    if (environment_.isGranted(permission_)) {
        close();
        if (permission_ == SystemPermission::accessibility) {
            environment_.activateApp();
            if (reopensSettings_)
                environment_.showSettings();
        }
        return;
    }
    refreshStatus();
}

void PermissionGuide::refreshStatus()
{
    const Status before = status_;
    readStatus();
    if (status_ != before)
        onChange_.notify();
}

void PermissionGuide::readStatus()
{
    status_.screen = permission_ == SystemPermission::screenRecording ? environment_.screenRecordingAccess()
                                                                      : ScreenRecordingAccess {};
    status_.accessibility = permission_ == SystemPermission::accessibility ? environment_.accessibility->state()
                                                                           : AccessibilitySwitch::State::unavailable;
    status_.helperRunning = environment_.isHelperRunning();
    status_.helperAutostart = environment_.helperAutostart();
}

PermissionGuide::Content PermissionGuide::content() const
{
    const auto language = environment_.language();
    const auto text = [language](std::string_view key) { return localizedString(key, language); };
    Content content;
    content.title = SystemPermissions::title(permission_, language);
    if (permission_ == SystemPermission::screenRecording) {
        if (status_.screen.granted) {
            content.lines.push_back(text("permissionGuideScreenReady"));
        } else {
            content.lines.push_back(SystemPermissions::screenBlocked(status_.screen, language, AppChannel::bundleName()));
            content.lines.push_back(text("permissionGuideScreenHowTo"));
        }
    } else if (status_.accessibility == AccessibilitySwitch::State::unavailable) {
        content.lines.push_back(text("permissionGuideAccessibilityUnavailable"));
    } else {
        content.accessibilitySwitch = text("permissionGuideAccessibilitySwitch");
        content.lines.push_back(text("permissionGuideAccessibilityBrowsers"));
    }
    content.helper = text(status_.helperRunning ? "permissionGuideHelperRunning" : "permissionGuideHelperStopped");
    if (!status_.helperRunning)
        content.launchHelper = text("permissionGuideLaunchHelper");
    switch (status_.helperAutostart) {
    case AutostartEntry::Status::enabled:
        content.autostart = text("permissionGuideAutostartOn");
        break;
    case AutostartEntry::Status::notRegistered:
        content.autostart = text("permissionGuideAutostartOff");
        break;
    case AutostartEntry::Status::notFound:
        content.autostart = text("permissionGuideAutostartMissing");
        break;
    }
    content.close = text("permissionGuideClose");
    return content;
}

void PermissionGuide::setAccessibilityEnabled(bool enabled)
{
    environment_.accessibility->setEnabled(enabled);
    refreshStatus();
}

void PermissionGuide::launchHelper()
{
    environment_.launchHelper();
    refreshStatus();
}

} // namespace quorvel
