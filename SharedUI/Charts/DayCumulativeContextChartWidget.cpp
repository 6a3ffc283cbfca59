#include "SharedUI/Charts/DayCumulativeContextChartWidget.hpp"

#include <QPainter>
#include <QPolygonF>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

QPolygonF polygon(const std::vector<Point>& points)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& point : points)
        polygon << QPointF(point.x, point.y);
    return polygon;
}

} // namespace

void DayCumulativeContextChartWidget::paintEvent(QPaintEvent*)
{
    using namespace ChartPainter;
    const auto& drawn = drawing();
    QPainter painter(this);
    drawValueAxis(painter, drawn.plot, drawn.countLabels);
    drawHourAxis(painter, drawn.plot, drawn.hourLabels);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const auto& band : drawn.bands) {
        painter.setBrush(QtTheme::color(band.fill));
        painter.drawPolygon(polygon(band.outline));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const auto& line : drawn.lines) {
        QPen pen(QtTheme::color(line.color), DayCumulativeContextChart::lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        if (line.dashed) {
            // Qt counts dashes in line widths.
            pen.setDashPattern({ DayCumulativeContextChart::dashOn / DayCumulativeContextChart::lineWidth,
                DayCumulativeContextChart::dashOff / DayCumulativeContextChart::lineWidth });
        }
        painter.setPen(pen);
        painter.drawPolyline(polygon(line.corners));
    }
    painter.restore();
    if (drawn.marker)
        drawOpenCloseHover(painter, drawn.plot, *drawn.marker);
}

} // namespace quorvel
