#include "Platform/FrameImages.hpp"

#include "Platform/ImageScaling.hpp"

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

} // namespace

std::vector<std::uint8_t> grayThumbnail(const PixelImage& image)
{
    if (image.isEmpty())
        return {};
    const int rows = std::max(1, static_cast<int>(std::lround(static_cast<double>(image.height) * thumbnailWidth / image.width)));
    return ImageScaling::scaledGray(image, thumbnailWidth, rows);
}

std::optional<std::vector<std::uint8_t>> frameJPEG(const PixelImage& image)
{
    if (image.isEmpty())
        return std::nullopt;
    const double scale = std::min(static_cast<double>(jpegMaximumHeight) / image.height, 1.0);
    const PixelImage encoded = scale < 1
        ? ImageScaling::scaled(image, std::max(1, static_cast<int>(std::lround(image.width * scale))),
              std::max(1, static_cast<int>(std::lround(image.height * scale))))
        : image;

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

bool collectThumbnail(std::int64_t second, const PixelImage& image, std::map<std::int64_t, std::vector<std::uint8_t>>& into)
{
    into[second] = grayThumbnail(image);
    return true;
}

bool collectJPEG(std::int64_t second, const PixelImage& image, const std::set<std::int64_t>& wanted,
    std::map<std::int64_t, std::vector<std::uint8_t>>& into)
{
    if (wanted.contains(second)) {
        if (auto jpeg = frameJPEG(image))
            into[second] = std::move(*jpeg);
        else
            into.erase(second);
    }
    return into.size() < wanted.size();
}

} // namespace quorvel::FrameImages
