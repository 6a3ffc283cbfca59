#include "Platform/Media/FrameImages.hpp"

#include "Platform/Media/ImageScaling.hpp"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorvel::FrameImages {
namespace {

constexpr int thumbnailWidth = 64;
constexpr int jpegMaximumHeight = 720;
constexpr int jpegQuality = 85;

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct Size {
    int width;
    int height;
};

// The thumbnail's size for a picture that is not empty.
Size thumbnailSize(int width, int height)
{
    return { thumbnailWidth, std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * thumbnailWidth / width))) };
}

// The JPEG's size for a picture that is not empty.
Size jpegSize(int width, int height)
{
    const double scale = std::min(static_cast<double>(jpegMaximumHeight) / height, 1.0);
    return { std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale))) };
}

std::optional<std::vector<std::uint8_t>> encodedJPEG(const PixelImage& encoded)
{
    std::unique_ptr<void, TurboJpegDeleter> compressor(tjInitCompress());
    if (!compressor)
        return std::nullopt;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(compressor.get(), encoded.bgra.data(), encoded.width,
        static_cast<int>(encoded.bytesPerRow()), encoded.height, TJPF_BGRA, &buffer, &size, TJSAMP_420, jpegQuality,
        TJFLAG_ACCURATEDCT);
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(buffer, &tjFree);
    if (result != 0 || !buffer)
        return std::nullopt;
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

} // namespace

std::vector<std::uint8_t> grayThumbnail(const PixelImage& image)
{
    if (image.isEmpty())
        return {};
    const Size size = thumbnailSize(image.width, image.height);
    return ImageScaling::scaledGray(image, size.width, size.height);
}

std::vector<std::uint8_t> grayThumbnail(const DecodedFrame& frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return {};
    const Size size = thumbnailSize(frame.width(), frame.height());
    return frame.scaledGray(size.width, size.height);
}

std::optional<std::vector<std::uint8_t>> frameJPEG(const PixelImage& image)
{
    if (image.isEmpty())
        return std::nullopt;
    const Size size = jpegSize(image.width, image.height);
    if (size.width == image.width && size.height == image.height)
        return encodedJPEG(image);
    return encodedJPEG(ImageScaling::scaled(image, size.width, size.height));
}

std::optional<std::vector<std::uint8_t>> frameJPEG(const DecodedFrame& frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    const Size size = jpegSize(frame.width(), frame.height());
    return encodedJPEG(frame.scaledImage(size.width, size.height));
}

bool collectThumbnail(std::int64_t second, const DecodedFrame& frame, std::map<std::int64_t, std::vector<std::uint8_t>>& into)
{
    into[second] = grayThumbnail(frame);
    return true;
}

bool collectJPEG(std::int64_t second, const DecodedFrame& frame, const std::set<std::int64_t>& wanted,
    std::map<std::int64_t, std::vector<std::uint8_t>>& into)
{
    if (wanted.contains(second)) {
        if (auto jpeg = frameJPEG(frame))
            into[second] = std::move(*jpeg);
        else
            into.erase(second);
    }
    return into.size() < wanted.size();
}

} // namespace quorvel::FrameImages
