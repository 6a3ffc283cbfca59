#include "SharedUI/Charts/HourlyUsageChartWidget.hpp"

#include <QPainter>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

void HourlyUsageChartWidget::paintEvent(QPaintEvent*)
{
    using namespace ChartPainter;
    const auto& drawn = drawing();
    QPainter painter(this);
    drawValueAxis(painter, drawn.plot, drawn.minuteLabels);
    drawHourAxis(painter, drawn.plot, drawn.hourLabels);
    for (const auto& bar : drawn.bars)
        painter.fillRect(qtRect(bar.frame), QtTheme::color(bar.fill));
    drawRule(painter, drawn.plot, drawn.zeroY, false);
    if (drawn.marker)
        drawHoverMarker(painter, drawn.plot, *drawn.marker);
}

} // namespace quorvel
