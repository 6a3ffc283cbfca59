#include "SharedUI/Charts/ChartPainter.hpp"

#include <QPainterPath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel::ChartPainter {

QRectF qtRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

void drawValueAxis(QPainter& painter, const Rect& plot, const std::vector<AxisLabel>& labels)
{
    painter.save();
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    for (const AxisLabel& label : labels)
        painter.drawLine(QPointF(plot.x, label.position), QPointF(plot.maxX(), label.position));
    painter.setFont(QtFonts::font(TextStyle::caption2));
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    const double height = ChartFrame::lineHeight(TextStyle::caption2);
    for (const AxisLabel& label : labels) {
        painter.drawText(QRectF(plot.maxX() + ChartFrame::labelGap, label.position - height / 2, 1000, height),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(label.text));
    }
    painter.restore();
}

void drawHourAxis(QPainter& painter, const Rect& plot, const std::vector<AxisLabel>& labels)
{
    painter.save();
    painter.setFont(QtFonts::font(TextStyle::caption2));
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    const double height = ChartFrame::lineHeight(TextStyle::caption2);
    for (const AxisLabel& label : labels) {
        painter.drawText(QRectF(label.position - 50, plot.maxY() + ChartFrame::labelGap, 100, height),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(label.text));
    }
    painter.restore();
}

void drawRule(QPainter& painter, const Rect& plot, double y, bool dashed)
{
    painter.save();
    QPen pen(QtTheme::color(ColorToken::secondaryLabel), 1);
    pen.setCapStyle(Qt::FlatCap);
    if (dashed)
        pen.setDashPattern({ 4, 3 }); // in line widths, so points at width 1
    painter.setPen(pen);
    painter.drawLine(QPointF(plot.x, y), QPointF(plot.maxX(), y));
    painter.restore();
}

void drawChip(QPainter& painter, const ChartChip& chip, TextStyle style, ColorToken ink, ColorToken fill, bool bordered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = qtRect(chip.frame);
    const double radius = frame.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(fill));
    painter.drawRoundedRect(frame, radius, radius);
    if (bordered) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QtTheme::color(ColorToken::separator), 0.5));
        const QRectF inside = frame.adjusted(0.25, 0.25, -0.25, -0.25);
        painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
    }
    painter.setFont(QtFonts::font(style));
    painter.setPen(QtTheme::color(ink));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(chip.text));
    painter.restore();
}

void drawHoverMarker(QPainter& painter, const Rect& plot, const HoverMarker& marker)
{
    painter.save();
    painter.setPen(QPen(QtTheme::color(ColorToken::secondaryLabel), 1));
    painter.drawLine(QPointF(marker.x, plot.y), QPointF(marker.x, plot.maxY()));
    painter.restore();
    drawChip(painter, marker.chip, TextStyle::caption2Semibold, ColorToken::label, ColorToken::surface, true);
}

void drawOpenCloseHover(QPainter& painter, const Rect& plot, const OpenCloseHover& hover)
{
    if (hover.capsule) {
        drawHoverMarker(painter, plot, { hover.x, { hover.chip, hover.title }, hover.description });
        return;
    }
    painter.save();
    painter.setPen(QPen(QtTheme::color(ColorToken::secondaryLabel), 1));
    painter.drawLine(QPointF(hover.x, plot.y), QPointF(hover.x, plot.maxY()));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = qtRect(hover.chip);
    const double radius = OpenCloseHover::cornerRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(ColorToken::surface));
    painter.drawRoundedRect(frame, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 0.5));
    painter.drawRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    painter.setFont(QtFonts::font(TextStyle::caption2Semibold));
    painter.setPen(QtTheme::color(ColorToken::label));
    painter.drawText(qtRect(hover.titleFrame), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QString::fromStdString(hover.title));
    for (const auto& row : hover.rows) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(OpenCloseText::strongColor(row.productivity)));
        painter.drawRoundedRect(qtRect(row.swatch), 2, 2);
        painter.setPen(QtTheme::color(ColorToken::label));
        painter.drawText(qtRect(row.text), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QString::fromStdString(row.line));
    }
    painter.restore();
}

} // namespace quorvel::ChartPainter
