#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class Clock;
class UserDefaults;

// What stands in front of the main window's content while recording is on and a permission it
// needs is missing: the permissions listed (a listed one stays listed, as granted, while another
// is still missing) and those still missing. When the last one is granted every row shows as
// granted for 0.6 s, then the gate clears. Recording off, or onboarding not complete, clears it
// at once. Main thread only.
class PermissionGate {
public:
    static constexpr double grantedDisplay = 0.6;
    static constexpr const char* helperStateDidChangeNotification = "HelperStateDidChange";

    struct Environment {
        std::shared_ptr<UserDefaults> standard; // with the helper's domain on its search list
        std::function<ScreenRecordingAccess()> appScreenRecording; // the app's own check of this session
        std::shared_ptr<NotificationCenter> center;
        std::function<void(UsageEvent)> track;
        std::function<void(UsageEvent::Control)> trackClick;
        std::function<void(SystemPermission)> openGuide;
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
    };

    // Reads the state once.
    explicit PermissionGate(Environment environment);
    PermissionGate(const PermissionGate&) = delete;
    PermissionGate& operator=(const PermissionGate&) = delete;

    // The app's gate over its settings, helper reports and session.
    static PermissionGate& shared();

    // At launch, once: follows every settings change and every change the helper announces.
    void start();
    // Reads the permissions and the two switches again.
    void refresh();

    // Accessibility first, then screen recording.
    const std::vector<SystemPermission>& permissions() const { return permissions_; }
    const std::vector<SystemPermission>& missing() const { return missing_; }
    // Whether screen recording is missing where this session's screen can never be recorded: no
    // grant helps here, so the page's default action is turning recording off, not a guide.
    bool leadsWithRecordingOff() const { return leadsWithRecordingOff_; }

    // The gate page appeared: each distinct missing list is counted once per run of the app.
    void reportShown();
    // A row's button: counted, then the permission's guide.
    void openSettings(SystemPermission permission);
    // For a user who cannot grant a permission here: recording off, as the recording settings
    // turn it off; the gate goes at once.
    void turnRecordingOff();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void scheduleClearing();
    void write(std::vector<SystemPermission> permissions, std::vector<SystemPermission> missing,
        bool leadsWithRecordingOff = false);

    Environment environment_;
    std::vector<SystemPermission> permissions_;
    std::vector<SystemPermission> missing_;
    bool leadsWithRecordingOff_ = false;
    std::vector<NotificationObserver> observers_;
    BootTimer clearing_;
    std::set<std::vector<SystemPermission>> reportedMissing_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
