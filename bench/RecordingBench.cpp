// The recorder's work per frame and what it stores. Run under an X display of 1920x1080
// (xvfb-run -s "-screen 0 1920x1080x24"): two xterms play a scripted scene of scrolling text.
//   captureMaskEncodeIndex: one frame captured, masked, encoded and indexed, on one core, with the
//     scene at the fast pace below (the encoder's heaviest frames); goal: median under 150 ms.
//   bytesPerRecordedHour/pace: 360 frames (an hour at the default 10 s interval) in six segments
//     of 60 frames, frames taken 250 ms apart. At pace 1, the hour of work: between two frames
//     the editor gains a line and the shell a few, as they would in 10 s of work, so the text
//     changes in every frame; goal: under 8.3 MB (2 GB a month of 30 eight-hour days). At pace 40
//     (reported) the editor scrolls by about ten lines between frames, as when a log runs for the
//     whole hour.
//   recognizeScreenText: text recognition of one 1080p frame (reported).

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "ContextStorage/FrameDatabase.hpp"
#include "Platform/ScreenTextRecognizer.hpp"
#include "Platform/SegmentWriter.hpp"
#include "Platform/X11DesktopProbe.hpp"
#include "Platform/X11ScreenCapture.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/XtermScene.hpp"

namespace quorvel {
namespace {

using bench::ScratchFolder;
using bench::XtermScene;
using bench::hasDisplay;
using Clock = std::chrono::steady_clock;

void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<int>(::sched_getcpu()), &set);
    ::sched_setaffinity(0, sizeof set, &set);
}

// Frames 250 ms apart at this pace differ as much as frames 10 s apart do at work.
constexpr int workPace = 1;
// A log running all the time: the text scrolls by about ten lines between frames.
constexpr int floodPace = 40;

// The scene with the recorder's probe and capture on the display.
struct Recording {
    explicit Recording(int pace) : scene(pace) {}

    XtermScene scene;
    X11DesktopProbe probe;
    X11ScreenCapture capture;

    // A screenshot filtered as the recorder does: the monitor under the pointer, one app's
    // windows left out (or none).
    PixelImage screenshot(std::set<std::string> excluded = { "sceneshell" })
    {
        return capture.capture({ probe.monitorUnderPointer().value_or(DisplayMonitor {}), std::move(excluded), {} });
    }
};

void captureMaskEncodeIndex(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    pinToOneCore();
    Recording recording(floodPace);
    X11DesktopProbe& probe = recording.probe;
    const ScratchFolder folder;
    FrameDatabase frames(folder.path() / "quorvel.sqlite", [](const std::string&) { return std::nullopt; });
    std::unique_ptr<SegmentWriter> writer;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto started = Clock::now();
        const auto front = probe.frontWindow();
        const PixelImage image = recording.screenshot();
        if (!writer)
            writer = openSegmentWriter(folder.path() / "segment.mp4", image.width, image.height);
        const auto index = writer->append(image);
        frames.insertFrame({ Date::now(), writer->path().string(), index.value_or(0), probe.secondsSinceLastInput(),
            front ? front->appID : std::nullopt, front ? std::optional(front->isInDock) : std::nullopt, {},
            front ? front->title : std::nullopt });
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        state.ResumeTiming();
    }
    if (writer)
        writer->finish();
    std::ranges::sort(milliseconds);
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["max_ms"] = milliseconds.back();
}
BENCHMARK(captureMaskEncodeIndex)->Iterations(60)->Unit(benchmark::kMillisecond);

void bytesPerRecordedHour(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Recording recording(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ScratchFolder folder;
        std::uintmax_t bytes = 0;
        for (int segment = 0; segment < 6; ++segment) {
            std::unique_ptr<SegmentWriter> writer;
            const auto path = folder.path() / ("segment" + std::to_string(segment) + ".mp4");
            for (int frame = 0; frame < 60; ++frame) {
                const PixelImage image = recording.screenshot();
                if (!writer)
                    writer = openSegmentWriter(path, image.width, image.height);
                writer->append(image);
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            writer->finish();
            bytes += std::filesystem::file_size(path);
        }
        state.counters["MB_per_hour"] = static_cast<double>(bytes) / 1e6;
    }
}
BENCHMARK(bytesPerRecordedHour)->ArgName("pace")->Arg(workPace)->Arg(floodPace)->Iterations(1)->Unit(benchmark::kSecond);

void recognizeScreenText(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Recording recording(workPace);
    const PixelImage image = recording.screenshot({});
    const auto recognizer = makeTesseractRecognizer();
    std::size_t characters = 0;
    for (auto _ : state)
        characters = recognizer->recognize(image).size();
    state.counters["text_bytes"] = static_cast<double>(characters);
}
BENCHMARK(recognizeScreenText)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
