#include "QuorvelHelper/Icons/AppSiteIcon.hpp"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "SharedUI/Icons/IconDecoder.hpp"
#include "SharedUI/Icons/IconImages.hpp"

namespace quorvel {

AppSiteIcon::AppSiteIcon(DesktopApps apps, IconTheme theme)
    : apps_(std::move(apps))
    , theme_(std::move(theme))
{
}

std::shared_ptr<AppSiteIcon> AppSiteIcon::fromEnvironment()
{
    return std::make_shared<AppSiteIcon>(DesktopApps::fromEnvironment(), IconImages::desktopTheme());
}

std::optional<Bytes> AppSiteIcon::appIconPNG(const std::string& bundleID)
{
    // An installed app keeps its own icon: one its entry does not name, or that the theme does not
    // have yet, is drawn once it is there, never replaced for good by the generic one.
    const auto file = apps_.entry(bundleID) ? apps_.iconFile(bundleID, theme_, smallestSource)
                                            : theme_.file(genericAppIconName, smallestSource);
    if (!file)
        return std::nullopt;
    const auto picture = sourcePicture(*file);
    return picture ? squarePNG(*picture) : std::nullopt;
}

std::optional<Bytes> AppSiteIcon::siteIconPNG(ByteView favicon)
{
    const auto picture = IconDecoder::image(favicon);
    return picture ? squarePNG(*picture) : std::nullopt;
}

std::optional<QImage> AppSiteIcon::sourcePicture(const std::filesystem::path& file)
{
    const QString path = QString::fromStdString(file.string());
    if (path.endsWith(".svg") || path.endsWith(".svgz")) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return std::nullopt;
        QImage picture(smallestSource, smallestSource, QImage::Format_ARGB32_Premultiplied);
        picture.setColorSpace(QColorSpace::SRgb);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        return picture;
    }
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() < smallestSource)
        return std::nullopt;
    return picture;
}

std::optional<Bytes> AppSiteIcon::squarePNG(const QImage& picture)
{
    QImage source = picture;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);

    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.setColorSpace(QColorSpace::SRgb);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), source);
        if (!painter.end())
            return std::nullopt;
    }

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "PNG"))
        return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

} // namespace quorvel
