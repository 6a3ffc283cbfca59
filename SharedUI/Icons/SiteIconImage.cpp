#include "SharedUI/Icons/SiteIconImage.hpp"

#include <algorithm>

#include <QBuffer>
#include <QPainter>

#include "AppSupport/FaviconLinks.hpp"
#include "SharedUI/Icons/IconDecoder.hpp"

namespace quorvel {

std::optional<Bytes> SiteIconImage::normalizedPNG(ByteView data)
{
    const std::vector<QImage> frames = IconDecoder::frames(data);
    const QImage* best = nullptr;
    int bestSize = 0;
    for (const QImage& frame : frames) {
        const int size = std::max(frame.width(), frame.height());
        if (size <= 0)
            continue;
        if (!best || FaviconLinks::isNearerTo64(size, bestSize)) {
            best = &frame;
            bestSize = size;
        }
    }
    if (!best)
        return std::nullopt;

    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const double scale = static_cast<double>(side) / bestSize;
    const QSizeF drawn(best->width() * scale, best->height() * scale);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF((side - drawn.width()) * 0.5, (side - drawn.height()) * 0.5, drawn.width(), drawn.height()), *best);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !square.save(&buffer, "PNG"))
        return std::nullopt;
    return Bytes(png.begin(), png.end());
}

} // namespace quorvel
