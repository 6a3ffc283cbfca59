#include "SharedUI/Icons/IconImages.hpp"

#include <map>

#include <QPainter>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Desktop/IconTheme.hpp"
#include "SharedUI/Icons/IconDecoder.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

IconImages::AppIconName& appIconName()
{
    static IconImages::AppIconName lookup;
    return lookup;
}

std::map<std::string, QImage>& appCache()
{
    static std::map<std::string, QImage> cache;
    return cache;
}

std::map<std::int64_t, QImage>& siteCache()
{
    static std::map<std::int64_t, QImage> cache;
    return cache;
}

QIcon iconNamed(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    return text.startsWith('/') ? QIcon(text) : QIcon::fromTheme(text);
}

QImage genericAppIcon()
{
    const QImage themed = IconImages::reduced(QIcon::fromTheme("application-x-executable"));
    if (!themed.isNull())
        return themed;
    return SymbolIcons::image("app.generic", IconImages::side, QtTheme::color(ColorToken::secondaryLabel));
}

} // namespace

void IconImages::setAppIconName(AppIconName lookup)
{
    appIconName() = std::move(lookup);
}

void IconImages::useDesktopEntries()
{
    // Read at the first lookup, when the program has put its own entry in place.
    struct Entries {
        DesktopApps apps;
        IconTheme theme;
    };
    auto entries = std::make_shared<std::optional<Entries>>();
    setAppIconName([entries](const std::string& bundleID) -> std::optional<std::string> {
        if (!*entries)
            entries->emplace(Entries { DesktopApps::fromEnvironment(), desktopTheme() });
        const auto file = (*entries)->apps.iconFile(bundleID, (*entries)->theme, smallestSource);
        return file ? std::optional(file->string()) : std::nullopt;
    });
}

IconTheme IconImages::desktopTheme()
{
    const QString themeName = QIcon::themeName();
    return IconTheme::fromEnvironment(themeName.isEmpty() ? "hicolor" : themeName.toStdString());
}

QImage IconImages::reduced(const QIcon& icon)
{
    const auto sizes = icon.availableSizes();
    std::optional<QSize> source;
    QSize largest;
    for (const QSize& size : sizes) {
        if (size.width() >= smallestSource && (!source || size.width() < source->width()))
            source = size;
        if (size.width() > largest.width())
            largest = size;
    }
    if (!source) // nothing large enough to reduce: the icon as it is
        return largest.isValid() ? icon.pixmap(largest).toImage() : icon.pixmap(side, side).toImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, side, side), icon.pixmap(*source));
    return image;
}

QImage IconImages::appIcon(const std::string& bundleID)
{
    auto& cache = appCache();
    if (const auto found = cache.find(bundleID); found != cache.end())
        return found->second;
    QImage image;
    if (appIconName()) {
        if (const auto name = appIconName()(bundleID))
            image = reduced(iconNamed(*name));
    }
    if (image.isNull())
        image = genericAppIcon();
    cache.emplace(bundleID, image);
    return image;
}

std::optional<QImage> IconImages::siteIcon(std::int64_t hostID, const std::optional<Bytes>& data)
{
    auto& cache = siteCache();
    if (const auto found = cache.find(hostID); found != cache.end())
        return found->second;
    if (!data)
        return std::nullopt;
    auto image = IconDecoder::image(*data);
    if (!image)
        return std::nullopt;
    cache.emplace(hostID, *image);
    return image;
}

} // namespace quorvel
