#include "SharedUI/Charts/OpenContextChartWidget.hpp"

#include <QPainter>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

void OpenContextChartWidget::paintEvent(QPaintEvent*)
{
    using namespace ChartPainter;
    const auto& drawn = drawing();
    const Rect& plot = drawn.plot;
    QPainter painter(this);
    for (const auto& band : drawn.bands)
        painter.fillRect(qtRect(band.frame), QtTheme::color(band.fill));
    drawValueAxis(painter, plot, drawn.countLabels);
    drawHourAxis(painter, plot, drawn.hourLabels);

    if (drawn.line.size() > 1) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPolygonF line;
        for (const Point& point : drawn.line)
            line << QPointF(point.x, point.y);
        // Green up to just above the budget, orange above it, with a hard edge between.
        const QRectF above(0, 0, width(), drawn.switchY);
        const QRectF below(0, drawn.switchY, width(), height() - drawn.switchY);
        for (const auto& [clip, token] : { std::pair { below, ColorToken::productive }, std::pair { above, ColorToken::overBudget } }) {
            painter.setClipRect(clip);
            QPen pen(QtTheme::color(token), 1.5);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.drawPolyline(line);
        }
        painter.restore();
    }

    drawRule(painter, plot, drawn.budgetY, true);
    painter.setFont(QtFonts::font(TextStyle::caption2));
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    painter.drawText(qtRect(drawn.budgetLabel.frame), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
        QString::fromStdString(drawn.budgetLabel.text));

    if (drawn.marker)
        drawHoverMarker(painter, plot, *drawn.marker);
    if (drawn.countChip) {
        const auto& chip = *drawn.countChip;
        drawChip(painter, chip.chip, TextStyle::subheadlineSemibold, chip.ink, chip.fill, false);
    }
}

} // namespace quorvel
