#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// The rules of the first-run onboarding: its steps, where an interrupted one resumes, the step
// going back leads to, and what the app does at launch. The onboarding window stores the step it
// shows under stepKey and the state under stateKey (standard defaults) and asks these rules.
struct OnboardingFlow {
    OnboardingFlow() = delete;

    static constexpr std::string_view stateKey = "onboardingState";
    static constexpr std::string_view stepKey = "onboardingStep";

    // Stored as "welcome", "ai", "permissions", "done".
    enum class Step { welcome, ai, permissions, done };
    // Stored as "started", "completed"; any other text is no state.
    enum class State { started, completed };
    enum class Launch { showOnboarding, markCompleted, none };

    static constexpr std::array<Step, 4> steps { Step::welcome, Step::ai, Step::permissions, Step::done };

    // The stored step when it is in the list; for a step not in the list, the first later one
    // that is, else the list's last; welcome for no stored text, a text that is no step, or an
    // empty list.
    static Step resumeStep(std::optional<std::string_view> stored, std::span<const Step> steps = OnboardingFlow::steps);
    // The step before `current` in the list; none for the first or one not in the list.
    static std::optional<Step> previousStep(Step current, std::span<const Step> steps = OnboardingFlow::steps);
    // Completed: none; started: show the onboarding; no state: show it when a permission is
    // missing or the calendar access is undetermined, else mark it completed (an installation
    // that already has everything).
    static Launch launch(std::optional<State> state, bool isPermissionMissing, bool isCalendarUndetermined);
};

constexpr auto rawValueTable(OnboardingFlow::Step)
{
    using enum OnboardingFlow::Step;
    return std::to_array<RawValueCase<OnboardingFlow::Step>>(
        { { welcome, "welcome" }, { ai, "ai" }, { permissions, "permissions" }, { done, "done" } });
}

constexpr auto rawValueTable(OnboardingFlow::State)
{
    using enum OnboardingFlow::State;
    return std::to_array<RawValueCase<OnboardingFlow::State>>({ { started, "started" }, { completed, "completed" } });
}

} // namespace quorvel
