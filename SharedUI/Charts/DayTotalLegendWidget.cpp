#include "SharedUI/Charts/DayTotalLegendWidget.hpp"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

DayTotalLegendWidget::DayTotalLegendWidget(DayTotalLegend legend, QWidget* parent)
    : QWidget(parent)
    , legend_(std::move(legend))
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DayTotalLegendWidget::setLegend(DayTotalLegend legend)
{
    legend.height = legend_.height;
    legend_ = std::move(legend);
    updateGeometry();
    update();
}

QSize DayTotalLegendWidget::sizeHint() const
{
    const Size size = legend_.layout(QtFonts::measure()).size;
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void DayTotalLegendWidget::resizeEvent(QResizeEvent*)
{
    legend_.height = height();
}

void DayTotalLegendWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (onHover_)
        onHover_(legend_.kind(event->position().y()));
}

void DayTotalLegendWidget::leaveEvent(QEvent*)
{
    if (onHover_)
        onHover_(std::nullopt);
}

void DayTotalLegendWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, legend_.layout(QtFonts::measure()), QPointF(0, 0));
}

void DayTotalLegendWidget::paintSwatch(QPainter& painter, DayTotal::Kind kind, const QRectF& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto color = DayTotalSwatch::color(kind);
    if (color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(*color));
        painter.drawRoundedRect(frame, DayTotalSwatch::cornerRadius, DayTotalSwatch::cornerRadius);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), DayTotalSwatch::cornerRadius, DayTotalSwatch::cornerRadius);
    }
    painter.restore();
}

void DayTotalLegendWidget::paint(QPainter& painter, const DayTotalLegend::Layout& layout, QPointF origin)
{
    using ChartPainter::qtRect;
    painter.save();
    painter.translate(origin);
    painter.setFont(QtFonts::font(TextStyle::subheadline));
    for (const auto& row : layout.rows) {
        painter.setOpacity(row.opacity);
        paintSwatch(painter, row.kind, qtRect(row.swatch));
        painter.setPen(QtTheme::color(ColorToken::label));
        painter.drawText(qtRect(row.title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(row.titleText));
        painter.drawText(qtRect(row.duration), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(row.durationText));
        painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
        painter.drawText(qtRect(row.share), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(row.shareText));
    }
    painter.restore();
}

DayTotalSwatchWidget::DayTotalSwatchWidget(DayTotalSwatch swatch, QWidget* parent)
    : QWidget(parent)
    , swatch_(swatch)
{
    setFixedSize(static_cast<int>(DayTotalSwatch::side), static_cast<int>(DayTotalSwatch::side));
}

void DayTotalSwatchWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DayTotalLegendWidget::paintSwatch(painter, swatch_.kind, QRectF(0, 0, DayTotalSwatch::side, DayTotalSwatch::side));
}

} // namespace quorvel
