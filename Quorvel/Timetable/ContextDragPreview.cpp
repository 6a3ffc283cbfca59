#include "Quorvel/Timetable/ContextDragPreview.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Contexts/ContextFillPainter.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

std::optional<ProjectBadge> badgeOf(const std::optional<ProjectRecord>& project)
{
    if (!project)
        return std::nullopt;
    return ProjectBadge { *project, true, 1, true };
}

double nameWidth(const std::string& name)
{
    return QFontMetricsF(QtFonts::font(TextStyle::headlineSemibold)).horizontalAdvance(QString::fromStdString(name));
}

} // namespace

QSizeF ContextDragPreview::size() const
{
    double width = horizontalPadding + swatchSide + spacing + std::ceil(nameWidth(name));
    if (const auto badge = badgeOf(project))
        width += spacing + badge->size(1e6).width();
    return { std::ceil(width + horizontalPadding), height };
}

void ContextDragPreview::paint(QPainter& painter) const
{
    const QSizeF shown = size();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(0.5, 0.5, shown.width() - 1, shown.height() - 1), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.fillPath(box, QtTheme::color(ColorToken::surface));
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawPath(box);

    double x = horizontalPadding;
    const QRectF swatch(x, (height - swatchSide) / 2, swatchSide, swatchSide);
    QPainterPath rounded;
    rounded.addRoundedRect(swatch, swatchRadius, swatchRadius);
    painter.save();
    painter.setClipPath(rounded, Qt::IntersectClip);
    ContextFillPainter::paint(painter, swatch, ContextFill { color, isUnproductive, 1.0, 0.35, 1 });
    painter.restore();
    x += swatchSide + spacing;

    const QFont font = QtFonts::font(TextStyle::headlineSemibold);
    painter.setFont(font);
    painter.setPen(QtTheme::color(ColorToken::label));
    const double textWidth = std::ceil(nameWidth(name));
    painter.drawText(QRectF(x, 0, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QString::fromStdString(name));
    x += textWidth;
    if (const auto badge = badgeOf(project)) {
        x += spacing;
        const QSizeF badgeSize = badge->size(1e6);
        badge->paint(painter, QPointF(x, (height - badgeSize.height()) / 2), badgeSize.width());
    }
    painter.restore();
}

QPixmap ContextDragPreview::picture(qreal scale) const
{
    const QSizeF shown = size();
    QPixmap pixmap(static_cast<int>(std::ceil(shown.width() * scale)), static_cast<int>(std::ceil(shown.height() * scale)));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter);
    return pixmap;
}

} // namespace quorvel
