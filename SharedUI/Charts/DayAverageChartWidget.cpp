#include "SharedUI/Charts/DayAverageChartWidget.hpp"

#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

void DayAverageChartWidget::paintEvent(QPaintEvent*)
{
    using namespace ChartPainter;
    const auto& drawn = drawing();
    QPainter painter(this);
    drawValueAxis(painter, drawn.plot, drawn.countLabels);

    const double labelHeight = ChartFrame::lineHeight(TextStyle::caption2);
    for (const auto& label : drawn.dayLabels) {
        painter.setFont(QtFonts::font(label.isSelected ? TextStyle::caption2Semibold : TextStyle::caption2));
        painter.setPen(QtTheme::color(label.isSelected ? ColorToken::label : ColorToken::secondaryLabel));
        painter.drawText(QRectF(label.x - 50, drawn.plot.maxY() + ChartFrame::labelGap, 100, labelHeight),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(label.text));
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto& bar : drawn.bars) {
        painter.setBrush(QtTheme::color(bar.fill, bar.opacity));
        painter.drawRoundedRect(qtRect(bar.frame), DayAverageChart::barRadius, DayAverageChart::barRadius);
    }
    painter.restore();
    painter.setFont(QtFonts::font(TextStyle::caption2Semibold));
    painter.setPen(QtTheme::color(ColorToken::label));
    if (drawn.averageLabel) {
        painter.drawText(qtRect(drawn.averageLabel->frame), Qt::AlignCenter | Qt::TextSingleLine,
            QString::fromStdString(drawn.averageLabel->text));
    }

    drawRule(painter, drawn.plot, drawn.budgetY, true);
    painter.setFont(QtFonts::font(TextStyle::caption2));
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    painter.drawText(qtRect(drawn.budgetLabel.frame), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QString::fromStdString(drawn.budgetLabel.text));

    // The hover's rule only anchors its chip and is not drawn.
    if (drawn.marker)
        drawChip(painter, drawn.marker->chip, TextStyle::caption2Semibold, ColorToken::label, ColorToken::surface, true);
}

} // namespace quorvel
