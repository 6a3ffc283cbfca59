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

// The picture reduced to the size, which divides it into whole blocks, as full-range BT.601
// luminance: the mean of each block of pixels. Each band of block rows is first summed down its
// rows, byte by byte of the rows as they lie in memory (a loop the compiler vectorises, in 16-bit
// lanes while a block's rows fit them), and then across each block: one pass over the picture,
// three times as fast as summing block by block.
template <typename Sum> std::vector<std::uint8_t> blockMeanGray(const PixelImage& image, Size size)
{
    const int blockWidth = image.width / size.width;
    const int blockHeight = image.height / size.height;
    const std::size_t rowBytes = image.bytesPerRow();
    const std::uint64_t count = static_cast<std::uint64_t>(blockWidth) * static_cast<std::uint64_t>(blockHeight);
    std::vector<std::uint8_t> result(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    std::vector<Sum> band(rowBytes);
    Sum* const sums = band.data();
    for (int row = 0; row < size.height; ++row) {
        const std::uint8_t* pixels = image.bgra.data() + static_cast<std::size_t>(row * blockHeight) * rowBytes;
        for (std::size_t at = 0; at < rowBytes; ++at)
            sums[at] = pixels[at];
        for (int y = 1; y < blockHeight; ++y) {
            pixels += rowBytes;
            for (std::size_t at = 0; at < rowBytes; ++at)
                sums[at] = static_cast<Sum>(sums[at] + pixels[at]);
        }
        for (int column = 0; column < size.width; ++column) {
            std::uint64_t blue = 0;
            std::uint64_t green = 0;
            std::uint64_t red = 0;
            const Sum* pixel = sums + static_cast<std::size_t>(column) * static_cast<std::size_t>(blockWidth) * PixelImage::bytesPerPixel;
            for (int x = 0; x < blockWidth; ++x, pixel += PixelImage::bytesPerPixel) {
                blue += pixel[0];
                green += pixel[1];
                red += pixel[2];
            }
            const std::uint64_t weighted = 114 * blue + 587 * green + 299 * red;
            result[static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(column)]
                = static_cast<std::uint8_t>((weighted + 500 * count) / (1000 * count));
        }
    }
    return result;
}

} // namespace

std::vector<std::uint8_t> grayThumbnail(const PixelImage& image)
{
    if (image.isEmpty())
        return {};
    const Size size = thumbnailSize(image.width, image.height);
    // 1920x1080 screenshots are blocks of 30x30 pixels, those 1728 pixels wide of 27x27.
    if (image.width % size.width == 0 && image.height % size.height == 0) {
        // 16 bits hold the sum of 257 rows of a channel.
        if (image.height / size.height <= 257)
            return blockMeanGray<std::uint16_t>(image, size);
        return blockMeanGray<std::uint32_t>(image, size);
    }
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
