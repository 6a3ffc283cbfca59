#include "AppSupport/OnboardingFlow.hpp"

#include <algorithm>

namespace quorvel {

OnboardingFlow::Step OnboardingFlow::resumeStep(std::optional<std::string_view> stored, std::span<const Step> steps)
{
    const auto step = stored ? fromRawValue<Step>(*stored) : std::nullopt;
    if (!step)
        return Step::welcome;
    const auto inList = [steps](Step candidate) { return std::find(steps.begin(), steps.end(), candidate) != steps.end(); };
    for (const Step candidate : allCases<Step>()) {
        if (candidate >= *step && inList(candidate))
            return candidate;
    }
    return steps.empty() ? Step::welcome : steps.back();
}

std::optional<OnboardingFlow::Step> OnboardingFlow::previousStep(Step current, std::span<const Step> steps)
{
    const auto found = std::find(steps.begin(), steps.end(), current);
    if (found == steps.end() || found == steps.begin())
        return std::nullopt;
    return *(found - 1);
}

OnboardingFlow::Launch OnboardingFlow::launch(
    std::optional<State> state, bool isPermissionMissing, bool isCalendarUndetermined)
{
    if (state == State::completed)
        return Launch::none;
    if (state == State::started || isPermissionMissing || isCalendarUndetermined)
        return Launch::showOnboarding;
    return Launch::markCompleted;
}

} // namespace quorvel
