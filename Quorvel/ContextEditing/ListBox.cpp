#include "Quorvel/ContextEditing/ListBox.hpp"

#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

void ListBox::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(box, QtTheme::color(ColorToken::label, 0.03));
    painter.setPen(QPen(QtTheme::color(ColorToken::label, 0.1), 1));
    painter.drawPath(box);
    painter.restore();
}

void ListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}

} // namespace quorvel
