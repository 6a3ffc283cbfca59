#include "Quorvel/Onboarding/OnboardingState.hpp"

#include "Foundation/RawValue.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"

namespace quorvel {

OnboardingState::OnboardingState(Environment environment)
    : environment_(std::move(environment))
{
}

bool OnboardingState::needsOnboarding() const
{
    using State = OnboardingFlow::State;
    const auto stored = environment_.standard->string(OnboardingFlow::stateKey);
    const auto state = stored ? fromRawValue<State>(*stored) : std::nullopt;
    const auto launch = [&] {
        if (state)
            return OnboardingFlow::launch(state, false, false);
        const SystemPermissions::Sources sources { environment_.standard, environment_.appScreenRecordingGranted };
        const bool missing = !SystemPermissions::isGranted(SystemPermission::screenRecording, sources)
            || !SystemPermissions::isGranted(SystemPermission::accessibility, sources);
        const bool undecided
            = CalendarConsent::read(*environment_.standard).status == CalendarConsent::Status::notDetermined;
        return OnboardingFlow::launch(std::nullopt, missing, undecided);
    }();
    switch (launch) {
    case OnboardingFlow::Launch::none:
        return false;
    case OnboardingFlow::Launch::markCompleted:
        environment_.standard->set(OnboardingFlow::stateKey, std::string(rawValue(State::completed)));
        return false;
    case OnboardingFlow::Launch::showOnboarding:
        environment_.standard->set(OnboardingFlow::stateKey, std::string(rawValue(State::started)));
        return true;
    }
    return true;
}

bool OnboardingState::isComplete() const
{
    return environment_.standard->string(OnboardingFlow::stateKey) == rawValue(OnboardingFlow::State::completed);
}

void OnboardingState::saveStep(OnboardingFlow::Step step) const
{
    environment_.standard->set(OnboardingFlow::stepKey, std::string(rawValue(step)));
}

std::optional<std::string> OnboardingState::savedStep() const
{
    return environment_.standard->string(OnboardingFlow::stepKey);
}

bool OnboardingState::complete(bool recordingEnabled) const
{
    if (isComplete())
        return false;
    environment_.seedBlockedApps();
    environment_.standard->set(recordingEnabledKey, recordingEnabled);
    environment_.standard->set(OnboardingFlow::stateKey, std::string(rawValue(OnboardingFlow::State::completed)));
    environment_.standard->removeObject(OnboardingFlow::stepKey);
    environment_.track(UsageEvent::onboardingCompleted);
    environment_.autoRegisterLoginItem();
    return true;
}

} // namespace quorvel
