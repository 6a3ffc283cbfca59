#include "Platform/Media/ImageScaling.hpp"

#include "Platform/Media/FFmpegSupport.hpp"

#include <stdexcept>

namespace quorvel::ImageScaling {
namespace {

void checkSizes(const PixelImage& image, int width, int height)
{
    if (image.isEmpty() || width <= 0 || height <= 0)
        throw std::runtime_error("An image can only be scaled between sizes that are not empty");
}

} // namespace

PixelImage scaled(const PixelImage& image, int width, int height)
{
    checkSizes(image, width, height);
    if (image.width == width && image.height == height)
        return image;
    PixelImage result(width, height);
    const std::uint8_t* source[] = { image.bgra.data() };
    const int sourceStride[] = { static_cast<int>(image.bytesPerRow()) };
    std::uint8_t* destination[] = { result.bgra.data() };
    const int destinationStride[] = { static_cast<int>(result.bytesPerRow()) };
    ffmpeg::Scaler scaler;
    if (!scaler.convert(source, sourceStride, image.width, image.height, AV_PIX_FMT_BGRA, destination,
            destinationStride, width, height, AV_PIX_FMT_BGRA))
        throw std::runtime_error("The image could not be scaled");
    return result;
}

std::vector<std::uint8_t> scaledGray(const PixelImage& image, int width, int height)
{
    checkSizes(image, width, height);
    std::vector<std::uint8_t> result(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::uint8_t* source[] = { image.bgra.data() };
    const int sourceStride[] = { static_cast<int>(image.bytesPerRow()) };
    std::uint8_t* destination[] = { result.data() };
    const int destinationStride[] = { width };
    ffmpeg::Scaler scaler;
    if (!scaler.convert(source, sourceStride, image.width, image.height, AV_PIX_FMT_BGRA, destination,
            destinationStride, width, height, AV_PIX_FMT_GRAY8))
        throw std::runtime_error("The image could not be scaled");
    return result;
}

} // namespace quorvel::ImageScaling
