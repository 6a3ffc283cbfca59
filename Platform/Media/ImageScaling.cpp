#include "Platform/Media/ImageScaling.hpp"

#include "Platform/Media/FFmpegSupport.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// [i * from / to, (i + 1) * from / to). Every output has `stride` taps, its own padded with
// weightless ones on its last source pixel: output i's sources are sources[i * stride ...] and
// their weights weights[i * stride ...].
struct Taps {
    int stride = 0;
    std::vector<int> sources;
    std::vector<std::uint16_t> weights;
};

Taps areaTaps(int from, int to)
{
    // An output covers from / to source pixels, so it touches at most that many and one more.
    Taps taps { (from + to - 1) / to + 1, {}, {} };
    for (int output = 0; output < to; ++output) {
        // In units of 1 / to of a source pixel.
        const std::int64_t begin = static_cast<std::int64_t>(output) * from;
        const std::int64_t end = begin + from;
        const std::size_t start = taps.weights.size();
        std::uint32_t given = 0;
        std::size_t widest = start;
        for (auto source = static_cast<int>(begin / to); static_cast<std::int64_t>(source) * to < end; ++source) {
            const std::int64_t covered = std::min(end, (std::int64_t { source } + 1) * to) - std::max(begin, std::int64_t { source } * to);
            const auto weight = static_cast<std::uint16_t>(covered * wholeWeight / from);
            if (widest == taps.weights.size() || weight > taps.weights[widest])
                widest = taps.weights.size();
            taps.sources.push_back(source);
            taps.weights.push_back(weight);
            given += weight;
        }
        // What rounding down left over goes to the widest share, so that a flat picture stays flat.
        taps.weights[widest] = static_cast<std::uint16_t>(taps.weights[widest] + wholeWeight - given);
        while (taps.weights.size() < start + static_cast<std::size_t>(taps.stride)) {
            taps.sources.push_back(taps.sources.back());
            taps.weights.push_back(0);
        }
    }
    return taps;
}

// A pixel's four channels, one to each 16-bit lane of a 64-bit word, so that one multiplication
// weighs all four; and back.
std::uint64_t spread(const std::uint8_t* pixel)
{
    return std::uint64_t { pixel[0] } | std::uint64_t { pixel[1] } << 16 | std::uint64_t { pixel[2] } << 32
        | std::uint64_t { pixel[3] } << 48;
}

void gather(std::uint64_t lanes, std::uint8_t* pixel)
{
    for (int channel = 0; channel < PixelImage::bytesPerPixel; ++channel)
        pixel[channel] = static_cast<std::uint8_t>(lanes >> (16 * channel));
}

// One output row summed across from the row of the source rows' means: each output pixel from its
// taps, its channels side by side in the lanes of a word. A lane never carries into the next, as
// the weights of a pixel add up to 256 and a channel is at most 255.
void sumAcross(const std::uint8_t* means, const Taps& columns, std::uint8_t* output, int width)
{
    const auto stride = static_cast<std::size_t>(columns.stride);
    for (int x = 0; x < width; ++x, output += PixelImage::bytesPerPixel) {
        std::uint64_t pixel = 0x0080008000800080;
        const std::size_t first = static_cast<std::size_t>(x) * stride;
        for (std::size_t tap = first; tap < first + stride; ++tap)
            pixel += columns.weights[tap] * spread(means + static_cast<std::size_t>(columns.sources[tap]) * PixelImage::bytesPerPixel);
        gather(pixel >> 8, output);
    }
}

// The same where every `Period` source pixels make `Outputs` output pixels with the same weights
// (shrinking by a half, or by a third as a 1080p screenshot's JPEG): the weights of one period
// stay in registers, and the loop over a period's fixed number of channels and taps unrolls into
// straight code that the compiler vectorises.
template <int Period, int Outputs, int Stride>
void sumAcrossPeriods(const std::uint8_t* means, const Taps& columns, std::uint8_t* output, int width)
{
    constexpr int channels = PixelImage::bytesPerPixel;
    std::uint32_t weights[Outputs][Stride];
    int offsets[Outputs][Stride];
    for (int pixel = 0; pixel < Outputs; ++pixel) {
        for (int tap = 0; tap < Stride; ++tap) {
            weights[pixel][tap] = columns.weights[static_cast<std::size_t>(pixel * Stride + tap)];
            offsets[pixel][tap] = columns.sources[static_cast<std::size_t>(pixel * Stride + tap)] * channels;
        }
    }
    for (int period = 0; period < width / Outputs; ++period) {
        const std::uint8_t* const source = means + static_cast<std::size_t>(period) * Period * channels;
        std::uint8_t* const target = output + static_cast<std::size_t>(period) * Outputs * channels;
        for (int pixel = 0; pixel < Outputs; ++pixel) {
            for (int channel = 0; channel < channels; ++channel) {
                std::uint32_t value = 128;
                for (int tap = 0; tap < Stride; ++tap)
                    value += weights[pixel][tap] * source[offsets[pixel][tap] + channel];
                target[pixel * channels + channel] = static_cast<std::uint8_t>(value >> 8);
            }
        }
    }
}

#if defined(__SSE2__)
// Two 32-bit lanes of `a` and two of `b`, as `Mask` (_MM_SHUFFLE) picks them.
template <int Mask> __m128i lanes(__m128i a, __m128i b)
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), Mask));
}

// Shrinking a row by a third (a 1080p screenshot's JPEG): every three source pixels p0, p1, p2 make
// two output pixels, (w0 p0 + w1 p1) / 256 and (w1 p1 + w0 p2) / 256, worked out for four periods
// at once in SSE2's 16-bit lanes, which every x86-64 processor has. Gives what sumAcrossPeriods
// gives, in a fifth of the time. Returns the output pixels it made (whole groups of four periods).
int sumAcrossThirds(const std::uint8_t* means, const Taps& columns, std::uint8_t* output, int width)
{
    // The taps of a period are {p0: w0, p1: w1} and {p1: w1, p2: w0}, each padded with a third.
    if (columns.sources[0] != 0 || columns.sources[1] != 1 || columns.sources[3] != 1 || columns.sources[4] != 2
        || columns.weights[0] != columns.weights[4] || columns.weights[1] != columns.weights[3])
        return 0;
    const __m128i outer = _mm_set1_epi16(static_cast<short>(columns.weights[0]));
    const __m128i inner = _mm_set1_epi16(static_cast<short>(columns.weights[1]));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128();
    const auto weighed = [&](__m128i first, __m128i firstWeight, __m128i second, __m128i secondWeight) {
        const auto sum = [&](__m128i a, __m128i b) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, firstWeight), _mm_mullo_epi16(b, secondWeight)), half), 8);
        };
        return _mm_packus_epi16(sum(_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero)),
            sum(_mm_unpackhi_epi8(first, zero), _mm_unpackhi_epi8(second, zero)));
    };
    const int groups = width / 8;
    for (int group = 0; group < groups; ++group) {
        // Twelve source pixels: a = 0..3, b = 4..7, c = 8..11.
        const std::uint8_t* const source = means + static_cast<std::size_t>(group) * 48;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 32));
        // The first, middle and last pixels of the four periods: 0 3 6 9, 1 4 7 10, 2 5 8 11.
        const __m128i firsts = lanes<_MM_SHUFFLE(2, 0, 1, 0)>(lanes<_MM_SHUFFLE(2, 2, 3, 0)>(a, b), lanes<_MM_SHUFFLE(1, 1, 2, 2)>(b, c));
        const __m128i middles = lanes<_MM_SHUFFLE(2, 0, 2, 0)>(lanes<_MM_SHUFFLE(0, 0, 1, 1)>(a, b), lanes<_MM_SHUFFLE(2, 2, 3, 3)>(b, c));
        const __m128i lasts = lanes<_MM_SHUFFLE(3, 0, 2, 0)>(lanes<_MM_SHUFFLE(1, 1, 2, 2)>(a, b), c);
        const __m128i evens = weighed(firsts, outer, middles, inner);
        const __m128i odds = weighed(middles, inner, lasts, outer);
        std::uint8_t* const target = output + static_cast<std::size_t>(group) * 32;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi32(evens, odds));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 16), _mm_unpackhi_epi32(evens, odds));
    }
    return groups * 8;
}
#endif

// Shrinks by averaging the area that each output pixel covers, an output row at a time: the
// source rows it covers are summed into one row of their means (a loop over bytes that the
// compiler vectorises), which each output pixel then sums across. Several times as fast as the
// general scaler, with no picture-sized buffer between the two steps.
PixelImage areaReduced(const PixelImage& image, int width, int height)
{
    const Taps rows = areaTaps(image.height, height);
    const Taps columns = areaTaps(image.width, width);
    const std::size_t sourceRowBytes = image.bytesPerRow();
    PixelImage result;
    result.width = width;
    result.height = height;
    result.bgra.resize(result.bytesPerRow() * static_cast<std::size_t>(height)); // every pixel is written
    std::vector<std::uint16_t> sums(sourceRowBytes);
    std::uint16_t* const sum = sums.data();
    std::vector<std::uint8_t> row(sourceRowBytes);
    std::uint8_t* const means = row.data();
    const int periods = std::gcd(image.width, width);
    const int period = image.width / periods;
    const int outputs = width / periods;
    for (int y = 0; y < height; ++y) {
        // The first tap's row is written, the others' added.
        for (int tap = 0; tap < rows.stride; ++tap) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(rows.stride) + static_cast<std::size_t>(tap);
            const std::uint16_t weight = rows.weights[at];
            if (weight == 0 && tap > 0)
                continue;
            const std::uint8_t* const source = image.bgra.data() + static_cast<std::size_t>(rows.sources[at]) * sourceRowBytes;
            if (tap == 0) {
                for (std::size_t byte = 0; byte < sourceRowBytes; ++byte)
                    sum[byte] = static_cast<std::uint16_t>(weight * source[byte]);
            } else {
                for (std::size_t byte = 0; byte < sourceRowBytes; ++byte)
                    sum[byte] = static_cast<std::uint16_t>(sum[byte] + weight * source[byte]);
            }
        }
        for (std::size_t byte = 0; byte < sourceRowBytes; ++byte)
            means[byte] = static_cast<std::uint8_t>((sum[byte] + 0x80U) >> 8);

        std::uint8_t* const output = result.bgra.data() + static_cast<std::size_t>(y) * result.bytesPerRow();
        if (period == 3 && outputs == 2 && columns.stride == 3) {
            int done = 0;
#if defined(__SSE2__)
            done = sumAcrossThirds(means, columns, output, width);
#endif
            // The periods left over, and all of them without SSE2.
            const std::size_t skipped = static_cast<std::size_t>(done) * PixelImage::bytesPerPixel;
            sumAcrossPeriods<3, 2, 3>(means + skipped * 3 / 2, columns, output + skipped, width - done);
        }
        else if (period == 2 && outputs == 1 && columns.stride == 3)
            sumAcrossPeriods<2, 1, 3>(means, columns, output, width);
        else
            sumAcross(means, columns, output, width);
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
    if (width == image.width && height == image.height) {
        // Full-range BT.601 luminance of each pixel, a loop the compiler vectorises: the general
        // converter takes several times as long for a screenshot that text recognition reads.
        const std::uint32_t* const pixels = reinterpret_cast<const std::uint32_t*>(image.bgra.data());
        std::uint8_t* const gray = result.data();
        for (std::size_t at = 0; at < result.size(); ++at) {
            const std::uint32_t pixel = pixels[at];
            gray[at] = static_cast<std::uint8_t>(
                (29 * (pixel & 0xFF) + 150 * (pixel >> 8 & 0xFF) + 77 * (pixel >> 16 & 0xFF) + 128) >> 8);
        }
        return result;
    }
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
