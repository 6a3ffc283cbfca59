#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingLabel.hpp"

namespace quorvel {

OnboardingHeaderWidget::OnboardingHeaderWidget(const OnboardingHeader& header, QWidget* parent)
    : QWidget(parent)
{
    // As wide as a header may be, so that its lines wrap there and not at a narrower guess.
    setFixedWidth(static_cast<int>(OnboardingHeader::maxWidth));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(OnboardingHeader::spacing));
    title_ = OnboardingLabel::make(header.title, OnboardingLabel::title(), ColorToken::label, true, this);
    body_ = OnboardingLabel::make(header.body(), OnboardingLabel::font(13), ColorToken::secondaryLabel, true, this);
    for (QLabel* label : { title_, body_ }) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Measured at the width it gets, so that every wrapped line shows; an empty label has no
        // such height (-1) and needs none.
        label->setMaximumWidth(static_cast<int>(OnboardingHeader::maxWidth));
        label->setMinimumHeight(std::max(0, label->heightForWidth(static_cast<int>(OnboardingHeader::maxWidth))));
        column->addWidget(label);
    }
    body_->setVisible(!header.lines.empty());
}

} // namespace quorvel
