#pragma once

#include <memory>

#include <QWidget>

#include "Quorvel/Onboarding/OnboardingModelStep.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QLabel;

namespace quorvel {

class DialogButtonWidget;
class ModelSearchListWidget;
class OnboardingFrameWidget;
class OnboardingPrimaryButton;

// Draws the model step: the header, the connection's models in the inline search list and the
// message of a pick that has gone, with Later and Continue. The page owns its model.
class OnboardingModelStepWidget : public QWidget {
public:
    explicit OnboardingModelStepWidget(std::unique_ptr<OnboardingModelStep> step, QWidget* parent = nullptr);
    ~OnboardingModelStepWidget() override;

    OnboardingModelStep& model() const { return *step_; }
    OnboardingFrameWidget& frame() const { return *frame_; }
    ModelSearchListWidget& list() const { return *list_; }
    QLabel& gone() const { return *gone_; }
    OnboardingPrimaryButton& primary() const { return *primary_; }
    DialogButtonWidget& later() const { return *later_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::unique_ptr<OnboardingModelStep> step_;
    ModelSearchListWidget* list_;
    QLabel* gone_;
    DialogButtonWidget* later_;
    OnboardingPrimaryButton* primary_;
    OnboardingFrameWidget* frame_;
    ChangeCallbacks::Id listener_ {};
};

} // namespace quorvel
