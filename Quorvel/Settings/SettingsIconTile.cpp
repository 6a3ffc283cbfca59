#include "Quorvel/Settings/SettingsIconTile.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Quorvel/Settings/SettingsIconRenderer.hpp"

namespace quorvel {

namespace {

QPainterPath tileShape(const QRectF& rect, double size)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, size * 0.25, size * 0.25);
    return shape;
}

QLinearGradient verticalGradient(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QColor withAlpha(Qt::GlobalColor color, double alpha)
{
    QColor result(color);
    result.setAlphaF(static_cast<float>(alpha));
    return result;
}

// A Gaussian blur of the image's coverage, standard deviation `sigma` pixels, in place.
void blurCoverage(QImage& image, double sigma)
{
    const int radius = static_cast<int>(std::ceil(sigma * 3));
    if (radius < 1)
        return;
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& weight : kernel)
        weight /= total;

    const int width = image.width();
    const int height = image.height();
    std::vector<double> coverage(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < width; ++x)
            coverage[y * width + x] = line[x];
    }
    const auto pass = [&](bool horizontal) {
        std::vector<double> out(coverage.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double value = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = horizontal ? x + i : x;
                    const int sy = horizontal ? y : y + i;
                    if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                        value += kernel[i + radius] * coverage[sy * width + sx];
                }
                out[y * width + x] = value;
            }
        }
        coverage = std::move(out);
    };
    pass(true);
    pass(false);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uchar>(std::lround(coverage[y * width + x]));
    }
}

} // namespace

SettingsIconTile::SettingsIconTile(std::string symbol, QColor tint, double size)
    : symbol_(std::move(symbol))
    , tint_(tint)
    , size_(size)
{
}

int SettingsIconTile::padding() const
{
    return static_cast<int>(std::ceil(size_ * 0.125));
}

QImage SettingsIconTile::image(double scale) const
{
    const double unit = size_ / 20;
    const double pad = padding();
    const int side = static_cast<int>(std::lround((size_ + 2 * pad) * scale));
    const QRectF tile(pad, pad, size_, size_);
    const QPainterPath shape = tileShape(tile, size_);

    // The body: the colour, a faint light from the top and a faint shade towards the bottom.
    QImage body(side, side, QImage::Format_ARGB32_Premultiplied);
    body.setDevicePixelRatio(scale);
    body.fill(Qt::transparent);
    {
        QPainter painter(&body);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, tint_);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.fillPath(shape, verticalGradient(tile, withAlpha(Qt::white, 0.05), withAlpha(Qt::white, 0)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(shape, verticalGradient(tile, withAlpha(Qt::black, 0), withAlpha(Qt::black, 0.025)));
    }

    // The body's shadow: its coverage in black, blurred and moved down.
    QImage shadow = body.convertToFormat(QImage::Format_Alpha8);
    blurCoverage(shadow, 0.96 * unit * scale / 2);
    shadow.setDevicePixelRatio(scale);

    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(scale);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    {
        QImage tinted(side, side, QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(scale);
        tinted.fill(withAlpha(Qt::black, 0.18));
        QPainter mask(&tinted);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(QPointF(0, 0), shadow);
        mask.end();
        painter.drawImage(QPointF(0, 1.2 * unit), tinted);
    }
    painter.drawImage(QPointF(0, 0), body);

    // The glyph, pixel for pixel.
    if (const auto glyph = SettingsIconRenderer::glyph(symbol_, size_, scale)) {
        QImage pixels = glyph->image;
        pixels.setDevicePixelRatio(scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPointF(pad + glyph->origin.x() / scale, pad + glyph->origin.y() / scale), pixels);
    }

    // The rim, stroked inside the shape.
    const double rimWidth = 0.5 * unit;
    const QRectF rim = tile.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2);
    QPainterPath rimShape;
    rimShape.addRoundedRect(rim, size_ * 0.25 - rimWidth / 2, size_ * 0.25 - rimWidth / 2);
    painter.setPen(QPen(QBrush(verticalGradient(tile, withAlpha(Qt::white, 0.2), withAlpha(Qt::white, 0.06))), rimWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rimShape);
    return result;
}

void SettingsIconTile::draw(QPainter& painter, const QPointF& topLeft, double scale) const
{
    const double pad = padding();
    painter.drawImage(topLeft - QPointF(pad, pad), image(scale));
}

} // namespace quorvel
