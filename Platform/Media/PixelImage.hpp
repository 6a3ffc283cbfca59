#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

// A picture in memory: rows from top to bottom, 4 bytes per pixel in the order blue, green, red,
// alpha (BGRA), no padding between rows. Screenshots, decoded frames and the encoder's input all
// use this one layout.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra; // width * height * 4 bytes

    PixelImage() = default;
    // A picture of the size, every pixel opaque black.
    PixelImage(int width, int height);

    static constexpr int bytesPerPixel = 4;
    std::size_t bytesPerRow() const { return static_cast<std::size_t>(width) * bytesPerPixel; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // The pixel at (x, y) as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);

    bool operator==(const PixelImage&) const = default;
};

// Pixels in PixelImage's layout that something else holds: a picture, a shared-memory segment, a
// display server's reply.
struct PixelSpan {
    std::uint8_t* bgra = nullptr; // height rows of width * 4 bytes, no padding
    int width = 0;
    int height = 0;

    PixelSpan(std::uint8_t* bgra, int width, int height)
        : bgra(bgra)
        , width(width)
        , height(height)
    {
    }
    PixelSpan(PixelImage& image) // NOLINT(google-explicit-constructor): every picture is a span
        : PixelSpan(image.bgra.data(), image.width, image.height)
    {
    }

    std::size_t bytesPerRow() const { return static_cast<std::size_t>(width) * PixelImage::bytesPerPixel; }
};

} // namespace quorvel
