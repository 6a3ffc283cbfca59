#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AppSupport/OnboardingFlow.hpp"
#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/Uuid.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionStatus.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class OnboardingState;

// The step machine of the onboarding window: which page is on screen, where an interrupted run
// resumes, the moves forward and back with their usage events, and the finish that hands over
// to the main window. Every page change is saved, so the stored step always names the page on
// screen; the AI step always shows its connect page first. Main thread only.
class OnboardingSteps {
public:
    struct Environment {
        std::shared_ptr<const OnboardingState> state;
        std::function<void(UsageEvent)> track;
        // Opens the main window, then closes the onboarding window.
        std::function<void()> showMainWindow;
    };

    explicit OnboardingSteps(Environment environment);

    // Empty until start().
    const std::vector<OnboardingFlow::Step>& steps() const { return steps_; }
    OnboardingFlow::Step step() const { return step_; }
    // The connection the AI step's model page is for; none while it shows the connect page.
    const std::optional<Uuid>& modelConnection() const { return modelConnection_; }

    // The window came on screen: a completed onboarding hands over to the main window at once;
    // otherwise the steps are listed (once) and the saved step resumes.
    void start();
    void go(OnboardingFlow::Step step);
    void advance();
    void goBack();
    // The connect page saved a connection: its model page follows.
    void connected(const Uuid& id);
    // The model page's back: the connect page again, on the same step.
    void backToConnect();
    void stepDone(UsageEvent::OnboardingStep step, UsageEvent::OnboardingResult result);
    // Counts accessibility, screen recording and calendar, in this order, then moves on.
    void permissionsDone(const OnboardingPermissionStatus& status);
    // Completes onboarding and hands over to the main window; nothing when it was complete.
    void finish();
    // Where the screen cannot be recorded: counts the permissions as permissionsDone does, then
    // completes onboarding with recording off and hands over.
    void finishWithRecordingOff(const OnboardingPermissionStatus& status);

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void track(UsageEvent event) const;
    void trackPermissions(const OnboardingPermissionStatus& status) const;

    Environment environment_;
    std::vector<OnboardingFlow::Step> steps_;
    OnboardingFlow::Step step_ = OnboardingFlow::Step::welcome;
    std::optional<Uuid> modelConnection_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
