#include "Quorvel/Onboarding/OnboardingGrantedWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "Quorvel/Onboarding/OnboardingLabel.hpp"
#include "Quorvel/Onboarding/OnboardingRowLook.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

OnboardingGrantedWidget::OnboardingGrantedWidget(AppLanguage::Resolved language, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this); // owned by this widget
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* mark = new QLabel(this);
    SymbolIcons::show(*mark, "checkmark.circle.fill", 14, ColorToken::productive);
    row->addWidget(mark);
    text_ = OnboardingLabel::make(OnboardingRowLook::grantedText(language), OnboardingLabel::font(13),
        ColorToken::secondaryLabel, false, this);
    row->addWidget(text_);
}

} // namespace quorvel
