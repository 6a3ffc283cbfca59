#include "Quorvel/Onboarding/OnboardingChoiceRowWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingIconTileWidget.hpp"
#include "Quorvel/Onboarding/OnboardingLabel.hpp"
#include "Quorvel/Onboarding/OnboardingRowLook.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

OnboardingChoiceRowWidget::OnboardingChoiceRowWidget(const Texts& texts, QWidget* expanded, std::function<void()> select,
    QWidget* parent)
    : QWidget(parent)
    , select_(std::move(select))
    , selectedNote_(QString::fromStdString(texts.selectedNote))
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QWidget(this);
    header_->setCursor(Qt::PointingHandCursor);
    header_->installEventFilter(this);
    auto* line = new QHBoxLayout(header_); // owned by the header
    line->setContentsMargins(12, 9, 12, 9);
    line->setSpacing(10);
    line->addWidget(new OnboardingIconTileWidget(texts.symbol, header_));
    auto* text = new QVBoxLayout; // owned by the line
    text->setSpacing(2);
    text->addWidget(OnboardingLabel::make(texts.title, OnboardingLabel::font(13, QFont::DemiBold), ColorToken::label, false, header_));
    text->addWidget(OnboardingLabel::make(texts.detail, OnboardingLabel::callout(), ColorToken::secondaryLabel, true, header_));
    line->addLayout(text, 1);
    button_ = new AccessibleStandIn(
        [this] {
            const auto select = select_; // the caller may rebuild this row
            select();
        },
        header_);
    button_->setName(texts.title);
    button_->setDescription(texts.detail);
    mark_ = new QLabel(header_);
    mark_->setFixedSize(16, 16);
    line->addWidget(mark_);
    column->addWidget(header_);

    expanded_ = new QWidget(this);
    auto* indent = new QVBoxLayout(expanded_); // owned by the holder
    indent->setContentsMargins(static_cast<int>(OnboardingRowLook::choiceIndent), 0,
        static_cast<int>(OnboardingRowLook::choiceTrailingInset), 12);
    indent->addWidget(expanded);
    column->addWidget(expanded_);
    setSelected(false);
    QtTheme::follow(*mark_, [this] { showMark(); });
}

void OnboardingChoiceRowWidget::setSelected(bool isSelected)
{
    isSelected_ = isSelected;
    expanded_->setVisible(isSelected_);
    setAccessibleDescription(isSelected_ ? selectedNote_ : QString());
    button_->setSelected(isSelected_);
    showMark();
    update();
}

void OnboardingChoiceRowWidget::showMark()
{
    const QColor ink = QtTheme::color(isSelected_ ? ColorToken::accent : ColorToken::tertiaryLabel);
    QImage image = SymbolIcons::image(isSelected_ ? "largecircle.fill.circle" : "circle",
        static_cast<int>(16 * devicePixelRatioF()), ink);
    image.setDevicePixelRatio(devicePixelRatioF());
    mark_->setPixmap(QPixmap::fromImage(image));
}

bool OnboardingChoiceRowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_ && event->type() == QEvent::Resize)
        button_->setGeometry(header_->rect());
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && header_->rect().contains(mouse->position().toPoint())) {
            const auto select = select_; // the caller may rebuild this row
            select();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingChoiceRowWidget::paintEvent(QPaintEvent*)
{
    if (!isSelected_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), OnboardingRowLook::choiceRadius, OnboardingRowLook::choiceRadius);
    painter.fillPath(shape, QtTheme::color(ColorToken::accent, OnboardingRowLook::choiceFillAlpha(QtTheme::appearance())));
}

} // namespace quorvel
