#include "Quorvel/Onboarding/OnboardingInfoStep.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

OnboardingInfoStep::OnboardingInfoStep(std::vector<OnboardingFlow::Step> steps, OnboardingFlow::Step step,
    std::function<void()> back, std::function<void()> onNext)
    : steps_(std::move(steps))
    , step_(step)
    , back_(std::move(back))
    , onNext_(std::move(onNext))
{
}

OnboardingFrame OnboardingInfoStep::frame() const
{
    return { steps_, step_, back_ };
}

std::optional<OnboardingInfoStep::Content> OnboardingInfoStep::content(AppLanguage::Resolved language) const
{
    const auto text = [language](std::string_view key) { return localizedString(key, language); };
    switch (step_) {
    case OnboardingFlow::Step::welcome:
        return Content { Picture::appIcon,
            { text("onboardingWelcomeTitle"),
                { text("onboardingWelcomeIntro"), text("onboardingWelcomeResume"), text("onboardingWelcomeSetup") } },
            text("onboardingGetStarted") };
    case OnboardingFlow::Step::done:
        return Content { Picture::checkmark,
            { text("onboardingDoneTitle"), { text("onboardingDoneFocus"), text("onboardingDoneTracking") } },
            text("onboardingDoneStart") };
    default:
        return std::nullopt;
    }
}

void OnboardingInfoStep::next() const
{
    if (onNext_)
        onNext_();
}

} // namespace quorvel
