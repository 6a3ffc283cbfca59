#include "Quorvel/Onboarding/OnboardingHeader.hpp"

namespace quorvel {

std::string OnboardingHeader::body() const
{
    std::string joined;
    for (std::size_t index = 0; index < lines.size(); ++index)
        joined += (index ? "\n" : "") + lines[index];
    return joined;
}

} // namespace quorvel
