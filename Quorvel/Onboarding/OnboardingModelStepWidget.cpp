#include "Quorvel/Onboarding/OnboardingModelStepWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Settings/ModelSearchListWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"

namespace quorvel {

OnboardingModelStepWidget::OnboardingModelStepWidget(std::unique_ptr<OnboardingModelStep> step, QWidget* parent)
    : QWidget(parent)
    , step_(std::move(step))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content); // owned by the content
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new OnboardingHeaderWidget({ step_->text("onboardingStepModel"), { step_->text("onboardingReasonModel") } }, content),
        0, Qt::AlignHCenter);
    list_ = new ModelSearchListWidget(step_->list(), content);
    column->addWidget(list_, 0, Qt::AlignHCenter);
    gone_ = SheetFields::errorLine(content);
    gone_->setAlignment(Qt::AlignHCenter);
    column->addWidget(gone_);

    auto* actions = new QWidget;
    auto* buttons = new QHBoxLayout(actions); // owned by the actions
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    later_ = new DialogButtonWidget(DialogButton { step_->text("onboardingLater"), DialogButton::Role::cancel, false, false, {} }, actions);
    QObject::connect(later_, &QAbstractButton::clicked, this, [this] { step_->later(); });
    buttons->addWidget(later_);
    primary_ = new OnboardingPrimaryButton(step_->text("onboardingContinue"), [this] { step_->continueWithSelection(); }, actions);
    buttons->addWidget(primary_);

    frame_ = new OnboardingFrameWidget(step_->frame(), step_->language(), content, actions, this);
    setFixedSize(frame_->size());
    listener_ = step_->onChange().add([this] { refresh(); });
    refresh();
}

OnboardingModelStepWidget::~OnboardingModelStepWidget()
{
    step_->onChange().remove(listener_);
    delete frame_; // the widgets that draw the model go before it
}

void OnboardingModelStepWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    step_->appear();
}

void OnboardingModelStepWidget::refresh()
{
    SheetFields::showError(*gone_, step_->goneMessage());
    primary_->setState(step_->text("onboardingContinue"), !step_->canContinue());
}

} // namespace quorvel
