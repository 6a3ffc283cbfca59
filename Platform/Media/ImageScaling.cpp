#include "Platform/Media/ImageScaling.hpp"

#include "Platform/Media/FFmpegSupport.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace quorvel::ImageScaling {
namespace {

void checkSizes(const PixelImage& image, int width, int height)
{
    if (image.isEmpty() || width <= 0 || height <= 0)
        throw std::runtime_error("An image can only be scaled between sizes that are not empty");
}

// The area averaging's weights in fixed point: each output's weights add up to exactly this, so
// that a row of 8-bit values sums into 16 bits (8 of them fraction), the width of the vector lanes
// that every x86-64 processor multiplies in.
constexpr std::uint32_t wholeWeight = 1U << 8;

// The source pixels (or rows) that each output pixel (or row) covers, with the share of it that
// each covers: shrinking `from` to `to` along one axis, output i covers source
// [i * from / to, (i + 1) * from / to). Output i's weights are weights[offsets[i]..offsets[i + 1]),
// for the source pixels from firsts[i] on.
struct Taps {
    std::vector<int> firsts;
    std::vector<std::size_t> offsets;
    std::vector<std::uint16_t> weights;

    std::size_t count(int output) const
    {
        return offsets[static_cast<std::size_t>(output) + 1] - offsets[static_cast<std::size_t>(output)];
    }
    const std::uint16_t* of(int output) const { return weights.data() + offsets[static_cast<std::size_t>(output)]; }
};

Taps areaTaps(int from, int to)
{
    Taps taps;
    taps.offsets.push_back(0);
    for (int output = 0; output < to; ++output) {
        // In units of 1 / to of a source pixel.
        const std::int64_t begin = static_cast<std::int64_t>(output) * from;
        const std::int64_t end = begin + from;
        const auto first = static_cast<int>(begin / to);
        taps.firsts.push_back(first);
        std::uint32_t given = 0;
        std::size_t widest = taps.weights.size();
        for (std::int64_t source = first; source * to < end; ++source) {
            const std::int64_t covered = std::min(end, (source + 1) * to) - std::max(begin, source * to);
            const auto weight = static_cast<std::uint16_t>(covered * wholeWeight / from);
            if (widest == taps.weights.size() || weight > taps.weights[widest])
                widest = taps.weights.size();
            taps.weights.push_back(weight);
            given += weight;
        }
        // What rounding down left over goes to the widest share, so that a flat picture stays flat.
        taps.weights[widest] = static_cast<std::uint16_t>(taps.weights[widest] + wholeWeight - given);
        taps.offsets.push_back(taps.weights.size());
    }
    return taps;
}

// Shrinks by averaging the area that each output pixel covers, an output row at a time: the
// source rows it covers are summed into one row of 16-bit values (a loop over bytes that the
// compiler vectorises), which is then summed across for each output pixel. More than twice as fast
// as the general scaler, with no picture-sized buffer between the two steps.
PixelImage areaReduced(const PixelImage& image, int width, int height)
{
    constexpr int channels = PixelImage::bytesPerPixel;
    const Taps rows = areaTaps(image.height, height);
    const Taps columns = areaTaps(image.width, width);
    const std::size_t sourceRowBytes = image.bytesPerRow();
    PixelImage result(width, height);
    std::vector<std::uint16_t> sums(sourceRowBytes);
    std::uint16_t* const sum = sums.data();
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const std::uint16_t* const weights = rows.of(y);
        for (std::size_t tap = 0; tap < rows.count(y); ++tap) {
            const std::uint16_t weight = weights[tap];
            const std::uint8_t* const source
                = image.bgra.data() + static_cast<std::size_t>(rows.firsts[static_cast<std::size_t>(y)] + static_cast<int>(tap)) * sourceRowBytes;
            for (std::size_t at = 0; at < sourceRowBytes; ++at)
                sum[at] = static_cast<std::uint16_t>(sum[at] + weight * source[at]);
        }

        std::uint8_t* output = result.bgra.data() + static_cast<std::size_t>(y) * result.bytesPerRow();
        for (int x = 0; x < width; ++x, output += channels) {
            const std::uint16_t* const across = columns.of(x);
            const std::size_t count = columns.count(x);
            const std::uint16_t* source = sum + static_cast<std::size_t>(columns.firsts[static_cast<std::size_t>(x)]) * channels;
            std::uint32_t pixel[channels] = {};
            for (std::size_t tap = 0; tap < count; ++tap, source += channels) {
                for (int channel = 0; channel < channels; ++channel)
                    pixel[channel] += std::uint32_t { across[tap] } * source[channel];
            }
            for (int channel = 0; channel < channels; ++channel)
                output[channel] = static_cast<std::uint8_t>((pixel[channel] + (1U << 15)) >> 16);
        }
    }
    return result;
}

} // namespace

PixelImage scaled(const PixelImage& image, int width, int height)
{
    checkSizes(image, width, height);
    if (image.width == width && image.height == height)
        return image;
    if (width <= image.width && height <= image.height)
        return areaReduced(image, width, height);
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
