#include "SharedUI/Widgets/FocusMark.hpp"

#include <algorithm>

#include <QPainter>
#include <QPalette>
#include <QRectF>

namespace quorvel::FocusMark {

void paint(QPainter& painter, const QRectF& shape, double cornerRadius, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), width));
    const double half = width / 2;
    const double radius = std::max(0.0, cornerRadius - half);
    painter.drawRoundedRect(shape.adjusted(half, half, -half, -half), radius, radius);
    painter.restore();
}

} // namespace quorvel::FocusMark
