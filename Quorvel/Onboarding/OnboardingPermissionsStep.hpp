#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/Onboarding/OnboardingFrame.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionStatus.hpp"
#include "Quorvel/RefreshTicker.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class Clock;

// The onboarding page for the permissions: accessibility and screen recording, which recording
// needs, and calendar access, which is optional. While live it reads the permissions every half
// second; a missing one opens the permission guide, the calendar is asked in place, and a newly
// granted accessibility brings the onboarding window back to the front (the user was in the
// guide). Continue needs both required permissions; where this session's screen can never be
// recorded (a Wayland session) the page says why in plain words and finishes with recording off
// as its default action, in place of a guide for a permission that cannot be granted. Main
// thread only.
class OnboardingPermissionsStep {
public:
    static constexpr double checkInterval = 0.5;

    struct Inputs {
        std::vector<OnboardingFlow::Step> steps;
        bool isLive = true; // false: the status stays as given
        std::function<void()> onBack;
        std::function<void(const OnboardingPermissionStatus&)> onContinue;
        OnboardingPermissionStatus status; // the status shown first
        // Finishes the onboarding with recording off, with the status shown.
        std::function<void(const OnboardingPermissionStatus&)> onRecordingOff;
    };

    struct Environment {
        // Reads the permissions now (the calendar consent read again).
        std::function<OnboardingPermissionStatus()> current;
        // Counts the click and opens the guide for the permission.
        std::function<void(SystemPermission)> openGuide;
        // Asks the user for calendar access over the window `from`; returns when answered.
        std::function<void(CalendarEvents::Window from)> requestCalendarAccess;
        // Brings the app and the onboarding window to the front.
        std::function<void()> raiseWindow;
        std::function<AppLanguage::Resolved()> language;
        std::shared_ptr<Clock> clock;
        Executor executor;
    };

    // One permission row's texts.
    struct Row {
        std::string symbol;
        std::string title;
        std::optional<std::string> badge;
        std::string detail;
        std::optional<std::string> note;
        bool noteStandsOut = false; // a note the user must read: in the label's ink, not a footnote's
    };

    // A required permission's trailing control.
    enum class Control { granted, defaultButton, button };
    // The calendar's trailing control.
    enum class CalendarControl { request, granted, notGranted };

    OnboardingPermissionsStep(Inputs inputs, Environment environment);
    OnboardingPermissionsStep(const OnboardingPermissionsStep&) = delete;
    OnboardingPermissionsStep& operator=(const OnboardingPermissionsStep&) = delete;

    // The page is on screen: checks start half a second from now. Nothing when not live.
    void start();
    void stop();

    const OnboardingPermissionStatus& status() const { return status_; }
    // Takes a newly read status; an unchanged one, or any while not live, changes nothing.
    void apply(const OnboardingPermissionStatus& status);

    OnboardingFrame frame() const;
    std::string title() const;
    // A permission's row as the status now has it.
    Row row(SystemPermission permission) const;
    Row calendarRow() const;
    Control control(SystemPermission permission) const;
    CalendarControl calendarControl() const;
    // The texts of the controls.
    std::string openGuideTitle() const;
    std::string calendarRequestTitle() const;
    std::string notGrantedTitle() const;
    std::string continueTitle() const;
    std::string turnRecordingOffTitle() const;

    void openGuide(SystemPermission permission);
    // Asks over the window the page is in.
    void requestCalendarAccess(CalendarEvents::Window from);
    bool canContinue() const { return status_.accessibility && status_.screenRecording; }
    // Hands the status on; nothing while a required permission is missing.
    void continueOn();
    // Whether the app's check tells why the screen cannot be recorded here, for which the page
    // offers to go on with recording off, as its default action: no permission's button is then.
    bool canTurnRecordingOff() const
    {
        return !status_.screenRecording && status_.screenRecordingBlocked
            && SystemPermissions::screenCannotBeRecordedHere(*status_.screenRecordingBlocked);
    }
    // Finishes with recording off; nothing unless it can.
    void turnRecordingOff();

    AppLanguage::Resolved language() const { return environment_.language(); }
    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::string text(std::string_view key) const;

    Inputs inputs_;
    Environment environment_;
    OnboardingPermissionStatus status_;
    RefreshTicker ticker_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
