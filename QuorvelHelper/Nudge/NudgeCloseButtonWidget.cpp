#include "QuorvelHelper/Nudge/NudgeCloseButtonWidget.hpp"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

NudgeCloseButtonWidget::NudgeCloseButtonWidget(NudgeWindowModel& model, std::function<void()> onClose,
    std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , onClose_(std::move(onClose))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    QtLanguage::follow(*this, [this, language = std::move(language)] {
        const QString title = QString::fromStdString(localizedString("windowClose", language()));
        setToolTip(title);
        setAccessibleName(title);
    });
}

void NudgeCloseButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(QtTheme::color(ColorToken::surface));
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawEllipse(disc);
    const qreal scale = devicePixelRatioF();
    const double glyph = 9;
    QImage mark = SymbolIcons::image("xmark", static_cast<int>(std::lround(glyph * scale)), QtTheme::color(ColorToken::secondaryLabel));
    if (!mark.isNull()) {
        mark.setDevicePixelRatio(scale);
        painter.drawImage(QPointF((side - glyph) / 2, (side - glyph) / 2), mark);
    }
}

void NudgeCloseButtonWidget::enterEvent(QEnterEvent*)
{
    model_.setCloseHovered(true);
}

void NudgeCloseButtonWidget::leaveEvent(QEvent*)
{
    model_.setCloseHovered(false);
}

void NudgeCloseButtonWidget::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton && !model_.isClosing();
    event->accept();
}

void NudgeCloseButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = std::exchange(pressed_, false);
    if (pressed && !model_.isClosing() && rect().contains(event->position().toPoint()) && onClose_)
        onClose_();
}

} // namespace quorvel
