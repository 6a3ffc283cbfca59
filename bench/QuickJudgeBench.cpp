// From a frame that a lane picked to the model request leaving, on the heavy store
// (bench/HeavyStore.hpp): the store reads of the screen prompt, the two JPEG images of a
// 1920x1080 screen and the prompt text, with a model that answers at once and no text
// recognition. Goal: median under 100 ms.
// Reported beside it, what the judge makes of a 1920x1080 screenshot: the gray thumbnail that
// every frame gets (thumbnailOfAScreenshot), the JPEG that a judgment may show of it
// (jpegOfAScreenshot) and the gray picture that text recognition reads (grayOfAScreenshot).

#include <memory>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "ContextCore/Rules/BuiltInRule.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Media/FrameImages.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Quick/QuickJudge.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"
#include "bench/HeavyStore.hpp"

namespace quorvel {
namespace {

std::shared_ptr<const PixelImage> screen(int seed)
{
    auto image = std::make_shared<PixelImage>(1920, 1080);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x)
            image->setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(((x / 8 + y / 16 + seed) % 64) * 0x030303));
    }
    return image;
}

void askAboutAPickedFrame(benchmark::State& state)
{
    auto& bench = bench::benchStore();
    boost::asio::io_context context;
    QuickJudge::Environment environment;
    environment.executor = context.get_executor();
    environment.store = bench.store;
    environment.clock = std::make_shared<VirtualClock>(Date(static_cast<double>(bench::lastFrame + 60)));
    environment.runTimes = std::make_shared<RuleRunTimes>();
    environment.answer = [](QuickJudge::ModelQuestion question) -> boost::asio::awaitable<RuleAnswer> {
        benchmark::DoNotOptimize(question.prompt.size());
        co_return RuleAnswer {};
    };
    environment.projectInputs = readProjectInputs;
    environment.productivityCorrections = readProductivityCorrections;
    environment.captureInterval = [] { return 10; };
    environment.appName = [](const std::string& bundleID) { return std::optional<std::string>(bundleID); };
    environment.calendar = [] { return AppCalendar("en_US", "UTC"); };
    environment.language = [] { return AppLanguage::Resolved::english; };
    const auto judge = QuickJudge::make(std::move(environment));

    const ContextRule rule = ContextRule::builtIn(BuiltInRule::quick, AppLanguage::Resolved::english, true);
    QuickJudge::Request request;
    request.time = request.imageTime = Date(static_cast<double>(bench::lastFrame));
    request.bundleID = "com.example.app1";
    request.host = "h1.example.com";
    request.title = "Quarterly report — Editor";
    request.isInDock = true;
    request.image = QuickScreenshot(screen(0));
    request.previousImage = QuickScreenshot(screen(7));
    request.previousImageTime = request.time.adding(-10);

    std::size_t candidates = 0;
    for (auto _ : state) {
        auto asked = boost::asio::co_spawn(context, judge->ask(rule, request, std::string("bench")), boost::asio::use_future);
        while (asked.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            context.restart();
            context.run_one_for(std::chrono::milliseconds(1));
        }
        candidates = asked.get().record.input.contexts.size();
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(askAboutAPickedFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void thumbnailOfAScreenshot(benchmark::State& state)
{
    const auto image = screen(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(FrameImages::grayThumbnail(*image));
}
BENCHMARK(thumbnailOfAScreenshot)->Unit(benchmark::kMillisecond);

void jpegOfAScreenshot(benchmark::State& state)
{
    const auto image = screen(5);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = FrameImages::frameJPEG(*image).value_or(std::vector<std::uint8_t> {}).size();
    state.counters["jpeg_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(jpegOfAScreenshot)->Unit(benchmark::kMillisecond);

void grayOfAScreenshot(benchmark::State& state)
{
    const auto image = screen(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(GrayPicture::of(*image));
}
BENCHMARK(grayOfAScreenshot)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
