#include "Quorvel/Onboarding/OnboardingInfoStepWidget.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

// Shows the running application's icon at `side` points; the generic application symbol while
// the program has none.
void showAppIcon(QLabel& picture, int side)
{
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        SymbolIcons::show(picture, "app.generic", side, ColorToken::secondaryLabel);
    else
        picture.setPixmap(icon.pixmap(QSize(side, side), picture.devicePixelRatioF()));
}

} // namespace

OnboardingInfoStepWidget::OnboardingInfoStepWidget(OnboardingInfoStep step, AppLanguage::Resolved language, QWidget* parent)
    : QWidget(parent)
    , step_(std::move(step))
{
    auto* content = new QWidget;
    auto* actions = new QWidget;
    auto* buttons = new QHBoxLayout(actions); // owned by the actions
    buttons->setContentsMargins(0, 0, 0, 0);
    if (const auto shown = step_.content(language)) {
        auto* column = new QVBoxLayout(content); // owned by the content
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        auto* picture = new QLabel(content);
        if (shown->picture == OnboardingInfoStep::Picture::appIcon) {
            picture->setFixedSize(64, 64);
            showAppIcon(*picture, 64);
        } else {
            picture->setFixedSize(52, 52);
            SymbolIcons::show(*picture, "checkmark", 52, ColorToken::productive);
        }
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addWidget(new OnboardingHeaderWidget(shown->header, content), 0, Qt::AlignHCenter);
        primary_ = new OnboardingPrimaryButton(shown->primaryTitle, [this] { step_.next(); }, actions);
        buttons->addWidget(primary_);
    }
    frame_ = new OnboardingFrameWidget(step_.frame(), language, content, actions, this);
    setFixedSize(frame_->size());
}

} // namespace quorvel
