#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Desktop/AutostartEntry.hpp"
#include "Platform/X11/ScreenRecordingAccess.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"
#include "Quorvel/RefreshTicker.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class Clock;

// The help for a permission that recording needs, shown in a small panel above the other windows:
// for screen recording whether this session can be recorded and how to get one that can; for
// accessibility the session's accessibility switch; for both whether the helper, which reports the
// permissions, runs and starts at login. While open it checks the permission every half second;
// on a grant it closes and, for accessibility, brings the app forward (and the settings window
// too when asked). Main thread only.
class PermissionGuide {
public:
    static constexpr double checkInterval = 0.5;

    struct Environment {
        std::function<bool(SystemPermission)> isGranted;
        std::function<ScreenRecordingAccess()> screenRecordingAccess;
        std::shared_ptr<AccessibilitySwitch> accessibility;
        std::function<bool()> isHelperRunning; // this installation's helper
        std::function<void()> launchHelper;
        std::function<AutostartEntry::Status()> helperAutostart;
        std::function<void()> activateApp;
        std::function<void()> showSettings;
        std::function<AppLanguage::Resolved()> language;
        std::shared_ptr<Clock> clock;
        Executor executor;
    };

    // What the panel reports, read at opening and at every check.
    struct Status {
        ScreenRecordingAccess screen;
        AccessibilitySwitch::State accessibility = AccessibilitySwitch::State::unavailable;
        bool helperRunning = false;
        AutostartEntry::Status helperAutostart = AutostartEntry::Status::notRegistered;

        bool operator==(const Status&) const = default;
    };

    // The panel's texts in the app language.
    struct Content {
        std::string title;
        std::vector<std::string> lines; // what to know and do, in order
        std::optional<std::string> accessibilitySwitch; // the switch's title; accessibility only, with a bus
        std::string helper; // whether the helper runs
        std::optional<std::string> launchHelper; // the button's title while it does not
        std::string autostart;
        std::string close;
    };

    explicit PermissionGuide(Environment environment);
    PermissionGuide(const PermissionGuide&) = delete;
    PermissionGuide& operator=(const PermissionGuide&) = delete;

    // The app's guide, with its panel. `reopensSettings`: after an accessibility grant the
    // settings window shows again.
    static PermissionGuide& shared();
    // How the shared guide shows the settings window; the app sets it at launch.
    static void setSettingsOpener(std::function<void()> open);

    // Shows the help for the permission; a call while open switches to it.
    void open(SystemPermission permission, bool reopensSettings);
    void close();
    // One check: a granted permission closes the guide; otherwise the status is read again.
    void check();

    bool isOpen() const { return isOpen_; }
    SystemPermission permission() const { return permission_; }
    bool reopensSettings() const { return reopensSettings_; }
    const Status& status() const { return status_; }
    Content content() const;

    void setAccessibilityEnabled(bool enabled);
    void launchHelper();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void readStatus();
    // Reads the status and tells the listeners when it changed.
    void refreshStatus();

    Environment environment_;
    SystemPermission permission_ = SystemPermission::accessibility;
    bool reopensSettings_ = true;
    bool isOpen_ = false;
    Status status_;
    RefreshTicker ticker_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
