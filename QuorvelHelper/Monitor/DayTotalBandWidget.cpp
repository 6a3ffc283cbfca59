#include "QuorvelHelper/Monitor/DayTotalBandWidget.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "QuorvelHelper/Monitor/DayTotalBand.hpp"
#include "SharedUI/Charts/DayTotalLegend.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

    constexpr double radius = 2;

    // A rectangle with rounded corners on the sides named.
    QPainterPath segmentPath(const QRectF& frame, bool roundsLeft, bool roundsRight)
    {
        const double r = std::min({ radius, frame.width() / 2, frame.height() / 2 });
        const double left = roundsLeft ? r : 0;
        const double right = roundsRight ? r : 0;
        QPainterPath path;
        path.moveTo(frame.left() + left, frame.top());
        path.lineTo(frame.right() - right, frame.top());
        path.quadTo(frame.right(), frame.top(), frame.right(), frame.top() + right);
        path.lineTo(frame.right(), frame.bottom() - right);
        path.quadTo(frame.right(), frame.bottom(), frame.right() - right, frame.bottom());
        path.lineTo(frame.left() + left, frame.bottom());
        path.quadTo(frame.left(), frame.bottom(), frame.left(), frame.bottom() - left);
        path.lineTo(frame.left(), frame.top() + left);
        path.quadTo(frame.left(), frame.top(), frame.left() + left, frame.top());
        path.closeSubpath();
        return path;
    }

} // namespace

DayTotalBandWidget::DayTotalBandWidget(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFixedHeight(static_cast<int>(height));
}

void DayTotalBandWidget::setSlices(std::vector<DayTotal::Slice> slices)
{
    if (slices == slices_)
        return;
    slices_ = std::move(slices);
    update();
}

void DayTotalBandWidget::setHighlight(std::optional<DayTotal::Kind> highlight)
{
    if (highlight == highlight_)
        return;
    highlight_ = highlight;
    update();
}

void DayTotalBandWidget::paintEvent(QPaintEvent*)
{
    const auto visible = DayTotalBand::visibleSlices(slices_);
    const auto widths = DayTotalBand::segmentWidths(slices_, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    for (std::size_t i = 0; i < visible.size() && i < widths.size(); ++i) {
        const DayTotal::Kind kind = visible[i].kind;
        const QRectF frame(x, 0, widths[i], height);
        const QPainterPath path = segmentPath(frame, i == 0, i + 1 == visible.size());
        painter.setOpacity(!highlight_ || *highlight_ == kind ? 1 : faded);
        if (const auto color = DayTotalSwatch::color(kind))
            painter.fillPath(path, QtTheme::color(*color));
        else
            painter.strokePath(segmentPath(frame.adjusted(0.5, 0.5, -0.5, -0.5), i == 0, i + 1 == visible.size()),
                QPen(QtTheme::color(ColorToken::separator), 1));
        x += widths[i] + DayTotalBand::gap;
    }
}

void DayTotalBandWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (onHover_)
        onHover_(DayTotalBand::hoveredKind(slices_, event->position().x(), DayTotalBand::segmentWidths(slices_, width())));
}

void DayTotalBandWidget::leaveEvent(QEvent*)
{
    if (onHover_)
        onHover_(std::nullopt);
}

} // namespace quorvel
