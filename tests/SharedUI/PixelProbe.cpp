#include "PixelProbe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <QPixmap>

namespace quorvel::test {

QImage grabbed(QWidget& widget)
{
    widget.ensurePolished();
    QPixmap pixmap = widget.grab();
    pixmap.setDevicePixelRatio(1);
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor centre(const QImage& image, const Rect& rect)
{
    return image.pixelColor(static_cast<int>(std::floor(rect.x + rect.width / 2)), static_cast<int>(std::floor(rect.y + rect.height / 2)));
}

bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

bool holds(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (near(image.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

void keepPicture(QWidget& widget, const char* folderVariable, const std::string& name)
{
    if (const char* folder = std::getenv(folderVariable))
        grabbed(widget).save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
}

QColor over(const QColor& color, double alpha, const QColor& background)
{
    const auto mix = [alpha](int top, int bottom) { return static_cast<int>(std::lround(top * alpha + bottom * (1 - alpha))); };
    return QColor(mix(color.red(), background.red()), mix(color.green(), background.green()), mix(color.blue(), background.blue()));
}

QColor background(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    const auto most = std::max_element(
        counts.begin(), counts.end(), [](const auto& left, const auto& right) { return left.second < right.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

double inkContrast(const QImage& image, const QRect& area)
{
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double behind = luminance(background(image, area));
    double highest = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double ink = luminance(image.pixelColor(x, y));
            highest = std::max(highest, (std::max(ink, behind) + 0.05) / (std::min(ink, behind) + 0.05));
        }
    }
    return highest;
}

} // namespace quorvel::test
