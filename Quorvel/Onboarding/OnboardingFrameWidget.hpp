#pragma once

#include <QWidget>

#include "Quorvel/Onboarding/OnboardingFrame.hpp"

class QVBoxLayout;

namespace quorvel {

class DialogButtonWidget;
class StepDotsWidget;

// Draws an OnboardingFrame around a page's content and actions on the "Token/Surface" colour,
// at 500 x 440. Return presses the page's enabled primary button, never the back button.
class OnboardingFrameWidget : public QWidget {
public:
    // Takes the content and the actions as its children.
    OnboardingFrameWidget(OnboardingFrame frame, AppLanguage::Resolved language, QWidget* content, QWidget* actions,
        QWidget* parent = nullptr);

    // The page's dots and back action as they are now.
    void setFrame(OnboardingFrame frame);
    // The content takes all the height between the dots and the bar instead of being centred in
    // it (for content that scrolls).
    void fillWithContent();

    StepDotsWidget& dots() const { return *dots_; }
    DialogButtonWidget& backButton() const { return *back_; }
    QWidget& content() const { return *content_; }
    QWidget& bar() const { return *bar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingFrame frame_;
    QVBoxLayout* column_;
    StepDotsWidget* dots_;
    QWidget* content_;
    QWidget* bar_;
    DialogButtonWidget* back_;
};

} // namespace quorvel
