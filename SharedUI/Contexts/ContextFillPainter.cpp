#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Contexts/ContextFillPainter.hpp"

#include <QPainter>
#include <QPainterPath>

namespace quorvel::ContextFillPainter {

void paint(QPainter& painter, const QRectF& frame, const ContextFill& fill)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    if (!fill.isHatched) {
        painter.fillRect(frame, QtTheme::color(fill.color, fill.solidOpacity()));
        return;
    }
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.fillRect(frame, QtTheme::color(fill.color, fill.hatchBackgroundOpacity()));
    QPainterPath stripes;
    for (const auto& segment : ContextFill::stripes(frame.width(), frame.height())) {
        stripes.moveTo(frame.x() + segment.from.x, frame.y() + segment.from.y);
        stripes.lineTo(frame.x() + segment.to.x, frame.y() + segment.to.y);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(stripes, QPen(QtTheme::color(fill.color, fill.stripeOpacity()), ContextFill::stripeWidth, Qt::SolidLine, Qt::FlatCap));
    painter.restore();
}

void paint(QPainter& painter, const QRectF& frame, const ProvisionalFill& fill)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    painter.save();
    painter.fillRect(frame, QtTheme::color(fill.color, fill.fillOpacity()));
    const Rect outline = fill.outline({ frame.x(), frame.y(), frame.width(), frame.height() });
    QPen pen(QtTheme::color(fill.color, fill.strokeOpacity()), fill.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!fill.dash.empty() && fill.lineWidth > 0) {
        // Qt's dash lengths are in units of the pen width.
        QList<qreal> pattern;
        for (const double length : fill.dash)
            pattern.push_back(length / fill.lineWidth);
        pen.setDashPattern(pattern);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(outline.x, outline.y, outline.width, outline.height));
    painter.restore();
}

} // namespace quorvel::ContextFillPainter
