#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QWidget>

#include "AppSupport/Models/CodexCheck.hpp"
#include "Quorvel/Onboarding/OnboardingConnectStep.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace quorvel {

class DialogButtonWidget;
class OnboardingChoiceRowWidget;
class OnboardingFrameWidget;
class OnboardingPrimaryButton;

// Draws the connect step: the three method rows with the selected one's controls and message,
// and Later with the primary button, or only the progress while a test runs. The page owns its
// model, so a test that ends after the page closed finds nobody to tell.
class OnboardingConnectStepWidget : public QWidget {
public:
    explicit OnboardingConnectStepWidget(std::unique_ptr<OnboardingConnectStep> step, QWidget* parent = nullptr);
    ~OnboardingConnectStepWidget() override;

    OnboardingConnectStep& model() const { return *step_; }
    OnboardingFrameWidget& frame() const { return *frame_; }
    OnboardingChoiceRowWidget& row(OnboardingConnectStep::Method method) const;
    QComboBox& provider() const { return *provider_; }
    QLineEdit& apiKey() const { return *apiKey_; }
    QLineEdit& address() const { return *address_; }
    QLineEdit& serverKey() const { return *serverKey_; }
    QPushButton& keyPageLink() const { return *link_; }
    OnboardingPrimaryButton& primary() const { return *primary_; }
    DialogButtonWidget& later() const { return *later_; }
    // The progress shown in place of the buttons while a test runs.
    QWidget& progress() const { return *progress_; }
    // The message of a row; hidden without one.
    QLabel& error(OnboardingConnectStep::Method method) const;

private:
    QWidget* codexControls(QWidget* parent);
    QWidget* apiKeyControls(QWidget* parent);
    QWidget* serverControls(QWidget* parent);
    QWidget* actions();
    void showCodex();
    void refresh();

    std::unique_ptr<OnboardingConnectStep> step_;
    std::array<OnboardingChoiceRowWidget*, 3> rows_ {};
    std::array<QLabel*, 3> errors_ {};
    QComboBox* service_ = nullptr;
    QWidget* codexStatus_ = nullptr;
    QWidget* codexProblem_ = nullptr;
    std::optional<CodexCheck::State> shownCodex_;
    QComboBox* provider_ = nullptr;
    QLineEdit* apiKey_ = nullptr;
    QPushButton* link_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* serverKey_ = nullptr;
    QWidget* buttons_ = nullptr;
    DialogButtonWidget* later_ = nullptr;
    OnboardingPrimaryButton* primary_ = nullptr;
    QWidget* progress_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    OnboardingFrameWidget* frame_ = nullptr;
    ChangeCallbacks::Id listener_ {};
};

} // namespace quorvel
