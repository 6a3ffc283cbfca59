#include "Quorvel/Onboarding/OnboardingFrame.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

StepDots OnboardingFrame::dots() const
{
    const auto found = std::find(steps.begin(), steps.end(), step);
    return { static_cast<int>(steps.size()), found == steps.end() ? 0 : static_cast<int>(found - steps.begin()) };
}

std::string OnboardingFrame::backTitle(AppLanguage::Resolved language)
{
    return localizedString("onboardingBack", language);
}

} // namespace quorvel
