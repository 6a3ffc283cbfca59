#include "Quorvel/Onboarding/OnboardingInfoStepWidget.hpp"

#include <cmath>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

namespace {

// The running application's icon at `side` points; the generic application symbol while the
// program has none.
QPixmap appIcon(int side, double scale)
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(QSize(side, side), scale);
    QImage generic = SymbolIcons::image("app.generic", static_cast<int>(std::ceil(side * scale)), QtTheme::color(ColorToken::secondaryLabel));
    generic.setDevicePixelRatio(scale);
    return QPixmap::fromImage(generic);
}

QPixmap checkmark(int side, double scale)
{
    QImage mark = SymbolIcons::image("checkmark", static_cast<int>(std::ceil(side * scale)), QtTheme::color(ColorToken::productive));
    mark.setDevicePixelRatio(scale);
    return QPixmap::fromImage(mark);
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
        const double scale = devicePixelRatioF();
        if (shown->picture == OnboardingInfoStep::Picture::appIcon) {
            picture->setFixedSize(64, 64);
            picture->setPixmap(appIcon(64, scale));
        } else {
            picture->setFixedSize(52, 52);
            picture->setPixmap(checkmark(52, scale));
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
