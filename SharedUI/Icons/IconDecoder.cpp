#include "SharedUI/Icons/IconDecoder.hpp"

#include <algorithm>
#include <array>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace quorvel {

namespace {

constexpr std::array<const char*, 6> allowedFormats { "png", "ico", "jpeg", "gif", "bmp", "webp" };

bool isAllowed(const QByteArray& format)
{
    for (const char* allowed : allowedFormats) {
        if (format == allowed)
            return true;
    }
    return false;
}

} // namespace

std::vector<QImage> IconDecoder::frames(ByteView data)
{
    std::vector<QImage> images;
    // The bytes stay ours: the reader works on a view of them.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return images;
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!isAllowed(format))
        return images;
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(allocationLimitMiB);
    const int count = std::max(reader.imageCount(), 1);
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const QSize declared = reader.size();
        if (declared.width() > maximumSide || declared.height() > maximumSide)
            continue; // refused before anything is decoded; an undeclared size meets the allocation limit
        QImage image;
        if (reader.read(&image) && !image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

std::optional<QImage> IconDecoder::image(ByteView data)
{
    auto all = frames(data);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

} // namespace quorvel
