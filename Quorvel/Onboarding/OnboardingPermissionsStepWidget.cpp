#include "Quorvel/Onboarding/OnboardingPermissionsStepWidget.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingGrantedWidget.hpp"
#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"
#include "Quorvel/Onboarding/OnboardingLabel.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Onboarding/OnboardingRowLook.hpp"
#include "Quorvel/Onboarding/OnboardingRowWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"

namespace quorvel {
namespace {

OnboardingRowWidget::Texts rowTexts(const OnboardingPermissionsStep::Row& row)
{
    return { row.symbol, row.title, row.badge, row.detail, row.note, row.noteStandsOut };
}

std::size_t slot(SystemPermission permission)
{
    return permission == SystemPermission::accessibility ? 0 : 1;
}

} // namespace

OnboardingPermissionsStepWidget::OnboardingPermissionsStepWidget(
    std::unique_ptr<OnboardingPermissionsStep> step, QWidget* parent)
    : QWidget(parent)
    , step_(std::move(step))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content); // owned by the content
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new OnboardingHeaderWidget({ step_->title(), {} }, content), 0, Qt::AlignHCenter);
    auto* rows = new QWidget(content);
    rows->setFixedWidth(OnboardingRowLook::rowsWidth);
    auto* rowColumn = new QVBoxLayout(rows); // owned by the rows
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    for (const auto permission : SystemPermissions::listed) {
        rows_[slot(permission)] = new OnboardingRowWidget(rowTexts(step_->row(permission)), nullptr, rows);
        rowColumn->addWidget(rows_[slot(permission)]);
    }
    calendarRow_ = new OnboardingRowWidget(rowTexts(step_->calendarRow()), nullptr, rows);
    rowColumn->addWidget(calendarRow_);
    column->addWidget(rows, 0, Qt::AlignHCenter);

    actions_ = new QWidget;
    actionLine_ = new QHBoxLayout(actions_); // owned by the actions
    actionLine_->setContentsMargins(0, 0, 0, 0);
    frame_ = new OnboardingFrameWidget(step_->frame(), step_->language(), content, actions_, this);
    setFixedSize(frame_->size());
    showStatus();
    subscription_ = step_->onChange().add([this] { showStatus(); });
}

OnboardingPermissionsStepWidget::~OnboardingPermissionsStepWidget()
{
    step_->stop();
    step_->onChange().remove(subscription_);
}

OnboardingRowWidget& OnboardingPermissionsStepWidget::row(SystemPermission permission) const
{
    return *rows_[slot(permission)];
}

void OnboardingPermissionsStepWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    step_->start();
}

void OnboardingPermissionsStepWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    step_->stop();
}

QWidget* OnboardingPermissionsStepWidget::permissionControl(SystemPermission permission)
{
    using Control = OnboardingPermissionsStep::Control;
    const auto open = [this, permission] { step_->openGuide(permission); };
    switch (step_->control(permission)) {
    case Control::granted:
        return new OnboardingGrantedWidget(step_->language());
    case Control::defaultButton:
        return new OnboardingPrimaryButton(step_->openGuideTitle(), open);
    case Control::button:
        break;
    }
    auto* button = new DialogButtonWidget(DialogButton { step_->openGuideTitle(), DialogButton::Role::cancel, false, false, {} });
    QObject::connect(button, &QAbstractButton::clicked, button, open);
    return button;
}

QWidget* OnboardingPermissionsStepWidget::calendarControl()
{
    using Control = OnboardingPermissionsStep::CalendarControl;
    switch (step_->calendarControl()) {
    case Control::request: {
        auto* button = new DialogButtonWidget(
            DialogButton { step_->calendarRequestTitle(), DialogButton::Role::cancel, false, false, {} });
        QObject::connect(button, &QAbstractButton::clicked, button, [this] {
            step_->requestCalendarAccess(static_cast<CalendarEvents::Window>(window()->winId()));
        });
        return button;
    }
    case Control::granted:
        return new OnboardingGrantedWidget(step_->language());
    case Control::notGranted:
        break;
    }
    return OnboardingLabel::make(step_->notGrantedTitle(), OnboardingLabel::callout(), ColorToken::secondaryLabel, false, nullptr);
}

void OnboardingPermissionsStepWidget::showStatus()
{
    for (const auto permission : SystemPermissions::listed) {
        const auto row = step_->row(permission);
        rows_[slot(permission)]->setNote(row.note, row.noteStandsOut);
        rows_[slot(permission)]->setTrailing(permissionControl(permission));
    }
    calendarRow_->setTrailing(calendarControl());
    if (continue_) {
        actionLine_->removeWidget(continue_);
        continue_->deleteLater();
    }
    if (step_->canContinue()) {
        continue_ = new OnboardingPrimaryButton(step_->continueTitle(), [this] { step_->continueOn(); }, actions_);
    } else {
        continue_ = new DialogButtonWidget(
            DialogButton { step_->continueTitle(), DialogButton::Role::cancel, true, false, {} }, actions_);
        continue_->setEnabled(false);
    }
    actionLine_->addWidget(continue_);
    if (step_->canTurnRecordingOff() && !turnOff_) {
        // The default action, as no permission's button can help here.
        turnOff_ = new OnboardingPrimaryButton(step_->turnRecordingOffTitle(), [this] { step_->turnRecordingOff(); }, actions_);
        actionLine_->insertWidget(0, turnOff_);
    }
    if (turnOff_)
        turnOff_->setVisible(step_->canTurnRecordingOff());
}

} // namespace quorvel
