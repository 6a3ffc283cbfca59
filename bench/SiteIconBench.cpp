// Normalising a downloaded site icon: an ICO of five frames (16 to 256 pixels) decoded, its frame
// nearest to 64 pixels scaled onto a 64 × 64 square and written as PNG. Goal: under 2 ms.

#include <benchmark/benchmark.h>
#include <QCoreApplication>

#include "SharedUI/Icons/SiteIconImage.hpp"
#include "tests/SharedUI/Icons/IconSamples.hpp"

namespace quorvel {
namespace {

void normalizeMultiFrameIco(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "SiteIconBench";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv); // finds the image plug-ins
    std::vector<QImage> frames;
    for (int side : { 16, 32, 48, 128, 256 }) {
        QImage frame = test::filledImage(side, side, QColor(side, 90, 200));
        for (int y = 0; y < side; ++y)
            frame.setPixelColor(y, y, Qt::white); // not all one colour, so the encoder has work
        frames.push_back(frame);
    }
    const Bytes ico = test::icoOf(frames);
    std::size_t written = 0;
    for (auto _ : state) {
        const auto png = SiteIconImage::normalizedPNG(ico);
        written = png ? png->size() : 0;
        benchmark::DoNotOptimize(written);
    }
    state.counters["pngBytes"] = static_cast<double>(written);
}
BENCHMARK(normalizeMultiFrameIco)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel
