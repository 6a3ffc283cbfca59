#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "AppSupport/OnboardingFlow.hpp"
#include "AppSupport/Usage/UsageEvent.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"

namespace quorvel {

class UserDefaults;

// The first run as the app's standard settings keep it: whether onboarding is shown at start,
// the page last on screen, and the finishing sequence that turns recording on. The helper's
// permission flags are read through the standard settings, whose search list holds the helper's
// domain. Main thread only.
class OnboardingState {
public:
    static constexpr std::string_view recordingEnabledKey = "recordingEnabled";

    struct Environment {
        std::shared_ptr<UserDefaults> standard;
        // The app's own check that this session's screen can be recorded.
        std::function<bool()> appScreenRecordingGranted;
        // The one-time seeding of the blocked apps.
        std::function<void()> seedBlockedApps;
        // Registers the helper to start at login, once.
        std::function<void()> autoRegisterLoginItem;
        std::function<void(UsageEvent)> track;
    };

    explicit OnboardingState(Environment environment);

    // Decides at start whether onboarding is shown and records the decision: completed stays
    // completed; started is shown again; otherwise an installation whose screen recording and
    // accessibility are granted and whose calendar consent is decided is marked completed, any
    // other is marked started.
    bool needsOnboarding() const;
    // "onboardingState" is exactly "completed".
    bool isComplete() const;
    void saveStep(OnboardingFlow::Step step) const;
    std::optional<std::string> savedStep() const;
    // Seeds the blocked apps, turns recording on (or off, for a session whose screen cannot be
    // recorded), marks onboarding completed, forgets the step, counts the completion and registers
    // the helper as a login item. False, doing nothing, when onboarding was complete already.
    bool complete(bool recordingEnabled) const;

private:
    Environment environment_;
};

} // namespace quorvel
