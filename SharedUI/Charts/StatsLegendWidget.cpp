#include "SharedUI/Charts/StatsLegendWidget.hpp"

#include <cmath>

#include <QPainter>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

StatsLegendWidget::StatsLegendWidget(StatsLegend legend, QWidget* parent)
    : QWidget(parent)
    , legend_(std::move(legend))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStringList titles;
    for (const auto& item : legend_.items)
        titles << QString::fromStdString(item.title);
    setAccessibleName(titles.join(", "));
}

QSize StatsLegendWidget::sizeHint() const
{
    const Size size = legend_.layout(QtFonts::measure()).size;
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void StatsLegendWidget::paintEvent(QPaintEvent*)
{
    using ChartPainter::qtRect;
    const auto layout = legend_.layout(QtFonts::measure());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& entry : layout.entries) {
        for (const auto& placed : entry.swatches) {
            const QRectF frame = qtRect(placed.frame);
            const QColor color = QtTheme::color(placed.swatch.color);
            if (placed.swatch.shape == StatsLegend::Swatch::Shape::square) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawRoundedRect(frame, StatsLegend::squareRadius, StatsLegend::squareRadius);
                continue;
            }
            QPen pen(color, StatsLegend::lineStroke);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(10);
            if (placed.swatch.dashed) {
                // Qt counts dashes in pen widths.
                const auto [on, off] = StatsLegend::dashPattern;
                pen.setDashPattern({ on / StatsLegend::lineStroke, off / StatsLegend::lineStroke });
            }
            painter.setPen(pen);
            painter.drawLine(QPointF(frame.left(), frame.center().y()), QPointF(frame.right(), frame.center().y()));
        }
        painter.setFont(QtFonts::font(TextStyle::subheadline));
        painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
        painter.drawText(qtRect(entry.title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(entry.text));
    }
}

} // namespace quorvel
