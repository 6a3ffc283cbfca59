#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Onboarding/StepDotsWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"

namespace quorvel {

OnboardingFrameWidget::OnboardingFrameWidget(OnboardingFrame frame, AppLanguage::Resolved language, QWidget* content,
    QWidget* actions, QWidget* parent)
    : QWidget(parent)
    , frame_(std::move(frame))
{
    setFixedSize(static_cast<int>(OnboardingFrame::width), static_cast<int>(OnboardingFrame::height));
    FocusEffects::switchOff(*this); // the page's controls show the quieter focus mark
    column_ = new QVBoxLayout(this); // owned by this widget
    auto* column = column_;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    dots_ = new StepDotsWidget(this);
    dots_->setFixedHeight(static_cast<int>(OnboardingFrame::dotsHeight));
    column->addWidget(dots_);
    column->addStretch(1);

    content_ = new QWidget(this);
    auto* inset = new QVBoxLayout(content_); // owned by the holder
    const int side = static_cast<int>(OnboardingFrame::contentInset);
    inset->setContentsMargins(side, 0, side, 0);
    inset->addWidget(content);
    column->addWidget(content_);
    column->addStretch(1);

    bar_ = new QWidget(this);
    const int padding = static_cast<int>(OnboardingFrame::barPadding);
    bar_->setFixedHeight(static_cast<int>(OnboardingFrame::barHeight) + 2 * padding);
    auto* row = new QHBoxLayout(bar_); // owned by the bar
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(static_cast<int>(OnboardingFrame::barSpacing));
    back_ = new DialogButtonWidget(DialogButton { OnboardingFrame::backTitle(language), DialogButton::Role::cancel, false, false, {} }, bar_);
    QObject::connect(back_, &QAbstractButton::clicked, this, [this] {
        if (frame_.back)
            frame_.back();
    });
    row->addWidget(back_);
    row->addStretch(1);
    row->addWidget(actions);
    column->addWidget(bar_);
    setFrame(frame_);
}

void OnboardingFrameWidget::setFrame(OnboardingFrame frame)
{
    frame_ = std::move(frame);
    const bool blank = frame_.isBlank();
    dots_->setVisible(!blank);
    content_->setVisible(!blank);
    bar_->setVisible(!blank);
    dots_->setDots(frame_.dots());
    back_->setVisible(static_cast<bool>(frame_.back));
}

void OnboardingFrameWidget::fillWithContent()
{
    const int content = column_->indexOf(content_);
    column_->setStretch(content - 1, 0);
    column_->setStretch(content, 1);
    column_->setStretch(content + 1, 0);
}

void OnboardingFrameWidget::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !frame_.isBlank()) {
        for (auto* button : findChildren<QAbstractButton*>()) {
            auto* primary = dynamic_cast<OnboardingPrimaryButton*>(button);
            if (primary && primary->isEnabled() && primary->isVisibleTo(this)) {
                event->accept();
                primary->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void OnboardingFrameWidget::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QtTheme::color(ColorToken::surface));
}

} // namespace quorvel
