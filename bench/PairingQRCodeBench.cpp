// Encoding and drawing the QR code of an 80-character pairing text, as the phone pairing page
// does each time a new pairing code arrives. Goal: median under 2 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Platform/Media/QRCodeEncoder.hpp"
#include "Quorvel/Account/SignIn/QRCodeImage.hpp"

namespace {

void encodeAndDrawPairingCode(benchmark::State& state)
{
    const std::string text = "quorvel-pair:1:" + std::string(65, 'A');
    QImage image(180, 180, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto matrix = quorvel::encodeQRCode(text);
        QPainter painter(&image);
        quorvel::QRCodeImage::draw(painter, QRectF(0, 0, 180, 180), *matrix);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(encodeAndDrawPairingCode)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
