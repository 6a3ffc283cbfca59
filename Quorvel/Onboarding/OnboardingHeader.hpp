#pragma once

#include <string>
#include <vector>

namespace quorvel {

// The centred title of an onboarding page with optional explanatory lines under it, as one
// block. Texts are shown as given: callers resolve their keys first.
struct OnboardingHeader {
    static constexpr double maxWidth = 410; // points; longer lines wrap
    static constexpr double spacing = 6;

    std::string title;
    std::vector<std::string> lines;

    // The lines joined by line feeds; empty without lines.
    std::string body() const;
};

} // namespace quorvel
