#pragma once

// Icon files for tests and benchmarks: PNGs of plain colours and ICO files holding several of
// them as PNG frames.

#include <cstdint>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include "Foundation/Bytes.hpp"

namespace quorvel::test {

inline Bytes pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(bytes.begin(), bytes.end());
}

inline QImage filledImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// An ICO file whose frames are the given images, stored as PNG in file order.
inline Bytes icoOf(const std::vector<QImage>& frames)
{
    Bytes file;
    const auto put16 = [&](unsigned value) {
        file.push_back(static_cast<std::uint8_t>(value & 0xff));
        file.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    const auto put32 = [&](std::size_t value) {
        put16(static_cast<unsigned>(value & 0xffff));
        put16(static_cast<unsigned>(value >> 16));
    };
    put16(0);
    put16(1); // an icon
    put16(static_cast<unsigned>(frames.size()));
    std::vector<Bytes> images;
    for (const QImage& frame : frames)
        images.push_back(pngOf(frame));
    std::size_t offset = 6 + 16 * frames.size();
    for (std::size_t index = 0; index < frames.size(); ++index) {
        file.push_back(static_cast<std::uint8_t>(frames[index].width() >= 256 ? 0 : frames[index].width()));
        file.push_back(static_cast<std::uint8_t>(frames[index].height() >= 256 ? 0 : frames[index].height()));
        file.push_back(0); // no palette
        file.push_back(0);
        put16(1); // planes
        put16(32); // bits per pixel
        put32(images[index].size());
        put32(offset);
        offset += images[index].size();
    }
    for (const Bytes& image : images)
        file.insert(file.end(), image.begin(), image.end());
    return file;
}

} // namespace quorvel::test
