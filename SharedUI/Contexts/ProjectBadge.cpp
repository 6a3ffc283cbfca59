#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ContextCore/Records/ProjectIcons.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

std::string_view ProjectBadge::symbol() const
{
    const std::string_view name = ProjectIcons::symbol(project.icon);
    // A symbol without a drawing shows as the folder.
    return SymbolIcons::file(name) ? name : ProjectIcons::defaultSymbol;
}

Rgba ProjectBadge::fill() const
{
    return SystemColors::projectColor(projectColorNamed(project.color));
}

Rgba ProjectBadge::ink() const
{
    return SystemColors::usesDarkText(projectColorNamed(project.color)) ? Rgba { 0, 0, 0, 0.8 } : Rgba { 255, 255, 255 };
}

QSizeF ProjectBadge::size(double maximumWidth) const
{
    const QFontMetricsF metrics(QtFonts::font(nameStyle));
    const double height = std::max(symbolSize(), metrics.height()) + 2 * verticalPadding;
    double width = 2 * horizontalPadding() + symbolSize();
    if (showsName)
        width += spacing + metrics.horizontalAdvance(QString::fromStdString(project.name));
    return { std::min(width, std::max(maximumWidth, 0.0)), height };
}

void ProjectBadge::paint(QPainter& painter, QPointF topLeft, double maximumWidth) const
{
    const QSizeF badge = size(maximumWidth);
    if (badge.width() <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * dim);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(topLeft, badge);
    QPainterPath capsule;
    capsule.addRoundedRect(frame, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, QtTheme::color(fill()));
    painter.setClipPath(capsule);

    const QColor inkColor = QtTheme::color(ink());
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QImage image = SymbolIcons::image(symbol(), static_cast<int>(std::lround(symbolSize() * scale)), inkColor);
    image.setDevicePixelRatio(scale);
    const double symbolX = frame.x() + horizontalPadding();
    painter.drawImage(QPointF(symbolX, frame.center().y() - symbolSize() / 2), image);

    if (showsName) {
        const QFont font = QtFonts::font(nameStyle);
        const QFontMetricsF metrics(font);
        const double textX = symbolX + symbolSize() + spacing;
        const double available = frame.right() - horizontalPadding() - textX;
        const QString name = metrics.elidedText(QString::fromStdString(project.name), Qt::ElideRight, std::max(available, 0.0));
        painter.setFont(font);
        painter.setPen(inkColor);
        painter.drawText(QRectF(textX, frame.y(), std::max(available, 0.0), frame.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    painter.restore();
}

} // namespace quorvel
