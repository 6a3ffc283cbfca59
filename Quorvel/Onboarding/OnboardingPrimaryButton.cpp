#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"

namespace quorvel {

OnboardingPrimaryButton::OnboardingPrimaryButton(const std::string& title, std::function<void()> action, QWidget* parent)
    : DialogButtonWidget(DialogButton { title, DialogButton::Role::primary, false, false, {} }, parent)
    , action_(std::move(action))
{
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { action_(); });
}

void OnboardingPrimaryButton::setState(const std::string& title, bool isDisabled)
{
    setButton(DialogButton { title, DialogButton::Role::primary, isDisabled, false, {} });
    updateGeometry();
}

} // namespace quorvel
