#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"

#include <QPainter>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

ActivityIndicatorWidget::ActivityIndicatorWidget(Size size, QWidget* parent, ColorToken ink)
    : QWidget(parent)
    , ink_(ink)
{
    setFixedSize(side(size), side(size));
}

void ActivityIndicatorWidget::paint(QPainter& painter, const QRectF& box, ColorToken ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = std::max(1.2, box.width() / 8);
    painter.setPen(QPen(QtTheme::color(ink), stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const double inset = stroke / 2;
    painter.drawArc(box.adjusted(inset, inset, -inset, -inset), 90 * 16, 270 * 16);
    painter.restore();
}

void ActivityIndicatorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), ink_);
}

} // namespace quorvel
