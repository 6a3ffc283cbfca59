#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "Quorvel/Onboarding/OnboardingPermissionsStep.hpp"

class QHBoxLayout;

namespace quorvel {

class OnboardingFrameWidget;
class OnboardingRowWidget;

// Draws the permissions page: a row for accessibility, screen recording and the calendar, each
// with its state or the control that asks for it, and Continue. The first missing permission's
// button is the page's primary one (Return); once both are granted Continue is. Where the screen
// cannot be recorded, "Turn Recording Off" stands before Continue as the primary one. The page's
// checks run while it is shown.
class OnboardingPermissionsStepWidget : public QWidget {
public:
    explicit OnboardingPermissionsStepWidget(std::unique_ptr<OnboardingPermissionsStep> step, QWidget* parent = nullptr);
    ~OnboardingPermissionsStepWidget() override;

    OnboardingPermissionsStep& step() const { return *step_; }
    OnboardingRowWidget& row(SystemPermission permission) const;
    OnboardingRowWidget& calendarRow() const { return *calendarRow_; }
    QWidget& continueButton() const { return *continue_; }
    // None until the page can go on with recording off.
    QWidget* turnRecordingOffButton() const { return turnOff_; }
    OnboardingFrameWidget& frame() const { return *frame_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showStatus();
    QWidget* permissionControl(SystemPermission permission);
    QWidget* calendarControl();

    std::unique_ptr<OnboardingPermissionsStep> step_;
    ChangeCallbacks::Id subscription_ = 0;
    std::array<OnboardingRowWidget*, 2> rows_ {}; // in the page's order
    OnboardingRowWidget* calendarRow_ = nullptr;
    QWidget* actions_ = nullptr;
    QHBoxLayout* actionLine_ = nullptr;
    QWidget* continue_ = nullptr;
    QWidget* turnOff_ = nullptr;
    OnboardingFrameWidget* frame_ = nullptr;
};

} // namespace quorvel
