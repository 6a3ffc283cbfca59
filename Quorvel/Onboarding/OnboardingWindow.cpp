#include "Quorvel/Onboarding/OnboardingWindow.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Onboarding/OnboardingConnectStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingInfoStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingModelStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionsStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingState.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

OnboardingWindow::OnboardingWindow(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , environment_(std::move(environment))
{
    setObjectName(QStringLiteral("onboarding"));
    QtLanguage::follow(*this, [this] {
        setWindowTitle(
            QString::fromStdString(localizedString("onboardingWindowTitle", environment_.permissions.language())));
    });
    auto* column = new QVBoxLayout(this); // owned by this window
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    steps_ = std::make_unique<OnboardingSteps>(OnboardingSteps::Environment {
        environment_.state, environment_.track, [this] {
            environment_.showMainWindow();
            close();
        } });
    subscription_ = steps_->onChange().add([this] { showPage(); });
    showPage();
    // The step's page is made again in the new language.
    QtLanguage::followChanges(*this, [this] {
        shown_.reset();
        showPage();
    });
}

OnboardingWindow::~OnboardingWindow()
{
    steps_->onChange().remove(subscription_);
}

void OnboardingWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (steps_->steps().empty())
        QTimer::singleShot(0, this, [this] { steps_->start(); });
}

void OnboardingWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!environment_.state->isComplete())
        QTimer::singleShot(0, this, [end = environment_.endApp] { end(); });
}

void OnboardingWindow::keyPressEvent(QKeyEvent* event)
{
    auto* frame = dynamic_cast<OnboardingFrameWidget*>(page_);
    if (!frame && page_)
        frame = page_->findChild<OnboardingFrameWidget*>();
    // A key the frame ignores comes back here on its way up: it is not sent again.
    const bool fromFrame = frame && (focusWidget() == frame || frame->isAncestorOf(focusWidget()));
    if (frame && !fromFrame && !isForwarding_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        isForwarding_ = true;
        QApplication::sendEvent(frame, event);
        isForwarding_ = false;
        if (event->isAccepted())
            return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingWindow::showPage()
{
    const auto now = std::make_optional(std::pair { steps_->step(), steps_->modelConnection() });
    if (page_ && shown_ == now && !steps_->steps().empty())
        return;
    shown_ = steps_->steps().empty() ? std::nullopt : now;
    if (page_) {
        layout()->removeWidget(page_);
        page_->hide();
        page_->deleteLater(); // its own button may have led here
    }
    page_ = makePage();
    layout()->addWidget(page_);
    // Shown at once, so that the fixed-size layout counts it: with no page to count it would shrink
    // the window to nothing, which takes it off the screen, and the window manager would place it
    // anew when it came back.
    page_->show();
}

QWidget* OnboardingWindow::makePage()
{
    using Step = OnboardingFlow::Step;
    const auto& steps = steps_->steps();
    const auto language = environment_.permissions.language;
    OnboardingSteps& machine = *steps_;
    if (steps.empty())
        return new OnboardingFrameWidget({ {}, machine.step(), {} }, language(), new QWidget, new QWidget);
    switch (machine.step()) {
    case Step::welcome:
        return new OnboardingInfoStepWidget(
            OnboardingInfoStep(steps, Step::welcome, {}, [&machine] { machine.go(Step::ai); }), language());
    case Step::ai:
        if (const auto& connection = machine.modelConnection()) {
            return new OnboardingModelStepWidget(std::make_unique<OnboardingModelStep>(
                OnboardingModelStep::Inputs { steps, environment_.services.shared, *connection,
                    [&machine] { machine.stepDone(UsageEvent::OnboardingStep::model, UsageEvent::OnboardingResult::done); },
                    [&machine] { machine.backToConnect(); } },
                environment_.services, language));
        }
        return new OnboardingConnectStepWidget(std::make_unique<OnboardingConnectStep>(
            OnboardingConnectStep::Inputs { steps, environment_.services.shared,
                [&machine](Uuid id) { machine.connected(id); },
                [&machine] {
                    machine.stepDone(UsageEvent::OnboardingStep::modelConnection, UsageEvent::OnboardingResult::skipped);
                },
                [&machine] { machine.goBack(); } },
            environment_.services, environment_.browser, language));
    case Step::permissions:
        return new OnboardingPermissionsStepWidget(std::make_unique<OnboardingPermissionsStep>(
            OnboardingPermissionsStep::Inputs { steps, true, [&machine] { machine.goBack(); },
                [&machine](const OnboardingPermissionStatus& status) { machine.permissionsDone(status); },
                environment_.permissions.current(),
                [&machine](const OnboardingPermissionStatus& status) { machine.finishWithRecordingOff(status); } },
            environment_.permissions));
    case Step::done:
        break;
    }
    return new OnboardingInfoStepWidget(
        OnboardingInfoStep(steps, Step::done, [&machine] { machine.goBack(); }, [&machine] { machine.finish(); }), language());
}

} // namespace quorvel
