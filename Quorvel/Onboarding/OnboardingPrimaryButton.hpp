#pragma once

#include <functional>
#include <string>

#include "SharedUI/Sheets/DialogButtonWidget.hpp"

namespace quorvel {

// The prominent button that moves an onboarding page forward. The page's frame presses it on
// Return while it is enabled; it has no state of its own beyond what its page sets.
class OnboardingPrimaryButton : public DialogButtonWidget {
public:
    OnboardingPrimaryButton(const std::string& title, std::function<void()> action, QWidget* parent = nullptr);

    void setState(const std::string& title, bool isDisabled);

private:
    std::function<void()> action_;
};

} // namespace quorvel
