#include "SharedUI/Charts/DayTotalChartWidget.hpp"

#include <cmath>
#include <numbers>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Charts/DayTotalLegendWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

// The point on the circle at an angle clockwise from 12 o'clock.
QPointF onCircle(const QPointF& centre, double radius, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return { centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians) };
}

} // namespace

DayTotalChartWidget::DayTotalChartWidget(DayTotalChart chart, QWidget* parent)
    : QWidget(parent)
    , chart_(std::move(chart))
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DayTotalChartWidget::setChart(DayTotalChart chart)
{
    chart.pieHover = chart_.pieHover;
    chart.rowHover = chart_.rowHover;
    chart.legendHeight = chart_.legendHeight;
    chart_ = std::move(chart);
    updateGeometry();
    hoverChanged();
}

int DayTotalChartWidget::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(chart_.layout(width, QtFonts::measure()).size.height));
}

QSize DayTotalChartWidget::sizeHint() const
{
    const auto layout = chart_.layout(1e6, QtFonts::measure());
    const double width = DayTotalChart::pieSide + DayTotalChart::sideSpacing + layout.legend.size.width;
    return { static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(layout.size.height)) };
}

void DayTotalChartWidget::resizeEvent(QResizeEvent*)
{
    chart_.legendHeight = chart_.layout(width(), QtFonts::measure()).legend.size.height;
    layout_.reset();
}

const DayTotalChart::Layout& DayTotalChartWidget::laidOut() const
{
    if (!layout_ || layoutWidth_ != width()) {
        layout_ = chart_.layout(width(), QtFonts::measure());
        layoutWidth_ = width();
    }
    return *layout_;
}

void DayTotalChartWidget::hoverChanged()
{
    layout_.reset();
    const auto kind = chart_.highlighted();
    setAccessibleDescription(kind ? QString::fromStdString(DayTotalSwatch::title(*kind, chart_.language)) : QString());
    update();
}

void DayTotalChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    const auto pie = chart_.pieHover;
    const auto row = chart_.rowHover;
    chart_.trackHover({ event->position().x(), event->position().y() }, laidOut());
    if (chart_.pieHover != pie || chart_.rowHover != row)
        hoverChanged();
}

void DayTotalChartWidget::leaveEvent(QEvent*)
{
    chart_.endHover();
    hoverChanged();
}

void DayTotalChartWidget::paintEvent(QPaintEvent*)
{
    const auto& layout = laidOut();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pie = ChartPainter::qtRect(layout.pie);
    const QPointF centre = pie.center();
    const double radius = pie.width() / 2;

    // The gaps between sectors, cut out of every sector.
    QPainterPath gaps;
    if (layout.sectors.size() > 1) {
        for (const auto& sector : layout.sectors) {
            QPainterPath edge(centre);
            edge.lineTo(onCircle(centre, radius + 1, sector.startAngle));
            gaps.addPath(QPainterPathStroker(QPen(Qt::black, DayTotalChart::sectorGap)).createStroke(edge));
        }
    }
    for (const auto& sector : layout.sectors) {
        if (!sector.fill)
            continue; // the remaining time leaves a gap
        QPainterPath path(centre);
        // Qt counts angles anticlockwise from 3 o'clock.
        path.arcTo(pie, 90 - sector.startAngle, -sector.sweep);
        path.closeSubpath();
        painter.fillPath(path.subtracted(gaps), QtTheme::color(*sector.fill, sector.opacity));
    }
    DayTotalLegendWidget::paint(painter, layout.legend, QPointF(layout.legendOrigin.x, layout.legendOrigin.y));
}

} // namespace quorvel
