#include "Quorvel/Onboarding/OnboardingRowLook.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string OnboardingRowLook::grantedText(AppLanguage::Resolved language)
{
    return localizedString("permissionGranted", language);
}

} // namespace quorvel
