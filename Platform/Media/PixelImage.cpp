#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

PixelImage::PixelImage(int width, int height)
    : width(width)
    , height(height)
    , bgra(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel, 0)
{
    for (std::size_t offset = 3; offset < bgra.size(); offset += bytesPerPixel)
        bgra[offset] = 0xFF;
}

std::uint32_t PixelImage::pixel(int x, int y) const
{
    const std::uint8_t* p = &bgra[static_cast<std::size_t>(y) * bytesPerRow() + static_cast<std::size_t>(x) * bytesPerPixel];
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16
        | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

void PixelImage::setPixel(int x, int y, std::uint32_t argb)
{
    std::uint8_t* p = &bgra[static_cast<std::size_t>(y) * bytesPerRow() + static_cast<std::size_t>(x) * bytesPerPixel];
    p[0] = argb & 0xFF;
    p[1] = (argb >> 8) & 0xFF;
    p[2] = (argb >> 16) & 0xFF;
    p[3] = (argb >> 24) & 0xFF;
}

} // namespace quorvel
