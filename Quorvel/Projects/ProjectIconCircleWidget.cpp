#include "Quorvel/Projects/ProjectIconCircleWidget.hpp"

#include <cmath>

#include <QPainter>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

ProjectIconCircleWidget::ProjectIconCircleWidget(ProjectIconCircle circle, QWidget* parent)
    : QWidget(parent)
    , circle_(std::move(circle))
{
    const int side = static_cast<int>(std::lround(circle_.size));
    setFixedSize(side, side);
    setAccessibleName(QString::fromUtf8(circle_.symbol().data(), static_cast<qsizetype>(circle_.symbol().size())));
}

void ProjectIconCircleWidget::setCircle(ProjectIconCircle circle)
{
    if (circle == circle_)
        return;
    circle_ = std::move(circle);
    update();
}

void ProjectIconCircleWidget::paint(QPainter& painter, const QRectF& rect, const ProjectIconCircle& circle, qreal pixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(circle.fill()));
    painter.drawEllipse(rect);
    const double glyph = circle.glyphPointSize();
    const int pixels = static_cast<int>(std::ceil(glyph * pixelRatio));
    QImage image = SymbolIcons::image(circle.symbol(), pixels, QtTheme::color(circle.glyphColor()));
    if (!image.isNull()) {
        image.setDevicePixelRatio(pixelRatio);
        const QRectF target(rect.center().x() - glyph / 2, rect.center().y() - glyph / 2, glyph, glyph);
        painter.drawImage(target, image);
    }
    painter.restore();
}

void ProjectIconCircleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), circle_, devicePixelRatioF());
}

} // namespace quorvel
