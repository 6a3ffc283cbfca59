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
    : QAbstractButton(parent)
    , model_(model)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    QObject::connect(this, &QAbstractButton::clicked, this, [this, onClose = std::move(onClose)] {
        if (!model_.isClosing() && onClose)
            onClose();
    });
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
    // While the card closes the press goes nowhere, not even to the card.
    if (model_.isClosing())
        event->accept();
    else
        QAbstractButton::mousePressEvent(event);
}

} // namespace quorvel
