// One app icon made ready for the phone: the desktop entry and the theme looked up, the 256 px
// picture read, drawn into a 96 × 96 square, written as PNG and sealed with its sealed key path.
// Goal: under 20 ms.

#include <fstream>

#include <benchmark/benchmark.h>
#include <QImage>
#include <QPainter>

#include "ContextCore/Sync/Registration+Records.hpp"
#include "QuorvelHelper/Icons/AppSiteIcon.hpp"
#include "bench/OffscreenApplication.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

void write(const std::filesystem::path& file, std::string_view text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

void renderAndSealAppIcon(benchmark::State& state)
{
    const bench::OffscreenApplication application;
    const bench::ScratchFolder folder;
    const auto theme = folder.path() / "icons/hicolor";
    write(theme / "index.theme",
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,256x256/apps,512x512/apps\n\n"
        "[48x48/apps]\nSize=48\nType=Fixed\n\n[256x256/apps]\nSize=256\nType=Fixed\n\n"
        "[512x512/apps]\nSize=512\nType=Fixed\n");
    for (const int side : { 48, 256, 512 }) {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture); // a picture with edges and a gradient, as icons have
        QLinearGradient gradient(0, 0, side, side);
        gradient.setColorAt(0, QColor(30, 120, 220));
        gradient.setColorAt(1, QColor(240, 80, 40));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9), side * 0.2, side * 0.2);
        painter.end();
        const auto file = theme / (std::to_string(side) + "x" + std::to_string(side) + "/apps/org.example.bench.png");
        std::filesystem::create_directories(file.parent_path());
        picture.save(QString::fromStdString(file.string()));
    }
    write(folder.path() / "applications/org.example.Bench.desktop",
        "[Desktop Entry]\nType=Application\nName=Bench\nIcon=org.example.bench\n");
    AppSiteIcon icons(DesktopApps({ folder.path() / "applications" }), IconTheme("hicolor", { folder.path() / "icons" }));
    const SyncCipher cipher(Bytes(32, 0x42));

    std::size_t sealed = 0;
    for (auto _ : state) {
        const auto png = icons.appIconPNG("org.example.Bench");
        if (!png) {
            state.SkipWithError("the icon was not drawn");
            break;
        }
        const Registration::IconUpload upload(Registration::AppSite::Kind::app, "org.example.Bench", *png, cipher);
        sealed = upload.body.size();
        benchmark::DoNotOptimize(sealed);
    }
    state.counters["sealedBytes"] = static_cast<double>(sealed);
}
BENCHMARK(renderAndSealAppIcon)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
