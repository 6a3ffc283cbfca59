#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Onboarding/OnboardingFrame.hpp"
#include "Quorvel/Onboarding/OnboardingHeader.hpp"

namespace quorvel {

// The two onboarding pages that only inform and move on: welcome at the start (the app's icon)
// and done at the end (a green check mark). Any other step gives the bare frame. No state.
class OnboardingInfoStep {
public:
    enum class Picture { appIcon, checkmark };

    struct Content {
        Picture picture;
        OnboardingHeader header;
        std::string primaryTitle;
    };

    OnboardingInfoStep(std::vector<OnboardingFlow::Step> steps, OnboardingFlow::Step step,
        std::function<void()> back, std::function<void()> onNext);

    OnboardingFrame frame() const;
    // What welcome and done show, resolved in the language; none for the other steps.
    std::optional<Content> content(AppLanguage::Resolved language) const;
    // The primary button: on to the next step.
    void next() const;

private:
    std::vector<OnboardingFlow::Step> steps_;
    OnboardingFlow::Step step_;
    std::function<void()> back_;
    std::function<void()> onNext_;
};

} // namespace quorvel
