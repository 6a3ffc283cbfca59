#pragma once

#include <QWidget>

#include "Quorvel/Onboarding/OnboardingInfoStep.hpp"

namespace quorvel {

class OnboardingFrameWidget;
class OnboardingPrimaryButton;

// Draws the welcome or done page: the app's icon or a green check mark over the page's header,
// and the primary button that moves on. Other steps show the bare frame.
class OnboardingInfoStepWidget : public QWidget {
public:
    OnboardingInfoStepWidget(OnboardingInfoStep step, AppLanguage::Resolved language, QWidget* parent = nullptr);

    OnboardingFrameWidget& frame() const { return *frame_; }
    // None for a step without content.
    OnboardingPrimaryButton* primary() const { return primary_; }

private:
    OnboardingInfoStep step_;
    OnboardingFrameWidget* frame_;
    OnboardingPrimaryButton* primary_ = nullptr;
};

} // namespace quorvel
