#include "SharedUI/Widgets/GroupBoxWidget.hpp"

#include <QPainter>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

void GroupBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QtTheme::color(ColorToken::separator));
    painter.setBrush(QtTheme::color(ColorToken::surface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace quorvel
