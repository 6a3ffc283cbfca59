#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Onboarding/StepDots.hpp"

namespace quorvel {

// The frame every onboarding page shares: the progress dots, the page's content, and a bottom bar
// with an optional back button on the left and the page's actions on the right, on a fixed
// surface. It decides nothing: which step comes next is the pages' and the step machine's.
struct OnboardingFrame {
    // Points.
    static constexpr double width = 500;
    static constexpr double height = 440;
    static constexpr double dotsHeight = 32;
    static constexpr double contentInset = 26; // leading and trailing
    static constexpr double barHeight = 32;
    static constexpr double barPadding = 20; // around the bar
    static constexpr double barSpacing = 8;

    std::vector<OnboardingFlow::Step> steps; // of this run, in order; one dot each
    OnboardingFlow::Step step = OnboardingFlow::Step::welcome; // the step of this page
    std::function<void()> back; // none: no back button

    // Without steps the page shows only its surface: no dots, no content, no bar.
    bool isBlank() const { return steps.empty(); }
    // Lit up to the page's step; a step not in the list lights the first only.
    StepDots dots() const;
    // "onboardingBack".
    static std::string backTitle(AppLanguage::Resolved language);
};

} // namespace quorvel
