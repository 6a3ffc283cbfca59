#include "Quorvel/Onboarding/OnboardingSteps.hpp"

#include <algorithm>

#include "Quorvel/Onboarding/OnboardingState.hpp"

namespace quorvel {

OnboardingSteps::OnboardingSteps(Environment environment)
    : environment_(std::move(environment))
{
}

void OnboardingSteps::start()
{
    if (environment_.state->isComplete()) {
        environment_.showMainWindow();
        return;
    }
    if (!steps_.empty())
        return;
    steps_.assign(OnboardingFlow::steps.begin(), OnboardingFlow::steps.end());
    const auto saved = environment_.state->savedStep();
    go(OnboardingFlow::resumeStep(saved ? std::optional<std::string_view>(*saved) : std::nullopt, steps_));
}

void OnboardingSteps::go(OnboardingFlow::Step step)
{
    modelConnection_.reset();
    step_ = step;
    environment_.state->saveStep(step);
    onChange_.notify();
}

void OnboardingSteps::advance()
{
    const auto found = std::find(steps_.begin(), steps_.end(), step_);
    if (found == steps_.end() || found + 1 == steps_.end())
        return;
    go(*(found + 1));
}

void OnboardingSteps::goBack()
{
    if (const auto previous = OnboardingFlow::previousStep(step_, steps_))
        go(*previous);
}

void OnboardingSteps::connected(const Uuid& id)
{
    track(UsageEvent::OnboardingStepCompleted { UsageEvent::OnboardingStep::modelConnection,
        UsageEvent::OnboardingResult::connected });
    modelConnection_ = id;
    onChange_.notify();
}

void OnboardingSteps::backToConnect()
{
    modelConnection_.reset();
    onChange_.notify();
}

void OnboardingSteps::stepDone(UsageEvent::OnboardingStep step, UsageEvent::OnboardingResult result)
{
    track(UsageEvent::OnboardingStepCompleted { step, result });
    advance();
}

void OnboardingSteps::permissionsDone(const OnboardingPermissionStatus& status)
{
    trackPermissions(status);
    advance();
}

void OnboardingSteps::finish()
{
    if (environment_.state->complete(true))
        environment_.showMainWindow();
}

void OnboardingSteps::finishWithRecordingOff(const OnboardingPermissionStatus& status)
{
    trackPermissions(status);
    if (environment_.state->complete(false))
        environment_.showMainWindow();
}

void OnboardingSteps::trackPermissions(const OnboardingPermissionStatus& status) const
{
    using Step = UsageEvent::OnboardingStep;
    using Result = UsageEvent::OnboardingResult;
    const auto result = [](bool granted) { return granted ? Result::granted : Result::notGranted; };
    track(UsageEvent::OnboardingStepCompleted { Step::accessibility, result(status.accessibility) });
    track(UsageEvent::OnboardingStepCompleted { Step::screenRecording, result(status.screenRecording) });
    track(UsageEvent::OnboardingStepCompleted { Step::calendar, result(status.calendar == CalendarConsent::Status::granted) });
}

void OnboardingSteps::track(UsageEvent event) const
{
    environment_.track(std::move(event));
}

} // namespace quorvel
