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
    paintSymbol(painter, rect.center(), circle.symbol(), circle.glyphPointSize(), QtTheme::color(circle.glyphColor()),
        pixelRatio);
    painter.restore();
}

void ProjectIconCircleWidget::paintSymbol(
    QPainter& painter, QPointF centre, std::string_view symbol, double points, const QColor& ink, qreal pixelRatio)
{
    const double side = points * symbolSquarePerPoint;
    QImage image = SymbolIcons::image(symbol, static_cast<int>(std::ceil(side * pixelRatio)), ink);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(pixelRatio);
    painter.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), image);
}

void ProjectIconCircleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), circle_, devicePixelRatioF());
}

} // namespace quorvel
