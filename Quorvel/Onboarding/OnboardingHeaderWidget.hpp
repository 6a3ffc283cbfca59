#pragma once

#include <QWidget>

#include "Quorvel/Onboarding/OnboardingHeader.hpp"

class QLabel;

namespace quorvel {

// Draws an OnboardingHeader: the title, then its lines as one secondary block, centred and
// wrapped within 410 points, always at its full height.
class OnboardingHeaderWidget : public QWidget {
public:
    explicit OnboardingHeaderWidget(const OnboardingHeader& header, QWidget* parent = nullptr);

    QLabel& title() const { return *title_; }
    // Hidden without lines.
    QLabel& body() const { return *body_; }

private:
    QLabel* title_;
    QLabel* body_;
};

} // namespace quorvel
