// The recorder's work per frame and what it stores. Run under an X display of 1920x1080
// (xvfb-run -s "-screen 0 1920x1080x24"): two xterms play a scripted scene of scrolling text that
// moves on by a fixed number of lines before each frame, so the figures do not depend on how
// fast the machine draws.
//   captureMaskEncodeIndex: one frame captured, masked, encoded and indexed, on one core, with the
//     scene at the busy pace below (the encoder's heaviest frames); goal: median under 150 ms.
//     Reported as wall time and as the CPU time of the whole process (the encoder's threads too).
//     A key frame (one in 30) costs several times a predicted one: key_frame_max_ms, the slowest
//     of the segment's key frames, has a goal of its own, under 1 s (a tenth of the default
//     interval, so that no capture runs into the next).
//   bytesPerRecordedHour/pace: 360 frames (an hour at the default 10 s interval) in six segments
//     of 60 frames, of the whole screen with both windows, as an hour of work shows it. At pace 1,
//     the hour of work: between two frames the editor gains a line and the shell three, as they
//     would in 10 s of work, so the text changes in every frame; its bytes are those of a real
//     hour of typing into two xterms (scripts/measure-helper: 4.9 MB a recorded hour, nearly all
//     of it in the key frames of two full screens of text); goal: under 8.3 MB (2 GB a month of
//     30 eight-hour days). At pace 10 (reported) the editor scrolls by ten lines and the shell
//     by thirty between frames, as when a log runs for the whole hour. key_frame_KB and
//     predicted_frame_KB: the mean size of each kind of frame.
//     Also cpu_ms_per_frame, the process's CPU time for capturing and encoding a frame; goal at
//     pace 1: under 65 ms (two thirds of the 1 % of a core the helper may take at the default
//     interval). Each segment has a writer and an encoder of its own, as the recorder's segments
//     do; heap_growth_KB_per_segment (reported): how much the heap in use grows from one finished
//     segment to the next, from the second on, which x265 set up without its offset filter would
//     make some 200 KB.
//   segmentWriterMemory: the peak resident memory above the process's before one segment writer
//     opens and encodes a segment of 60 frames of the hour of work. x265 keeps four pictures of
//     1080p with their analysis data, some 25 MB each, whatever its presets; goal: no more than
//     that, under 110 MB.
//   recognizeScreenText: text recognition of one 1080p frame of the scene read for the first time
//     (reported), and how alike the text of the same frame reads after a trip through a segment:
//     the share of the screenshot's words that the decoded frame's text has as well. (Words, not
//     characters in order: recognition reads the two xterms' lines in an order that a pixel can
//     change.)
//   recognizeFollowingScreens: the text of 30 frames of the scene at the work pace, each read
//     after the one before, as a rule that tests the screen text reads every frame: the CPU time
//     of a frame's recognition, on average; goal: under 250 ms, a fortieth of the 10 s interval.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ContextStorage/FrameDatabase.hpp"
#include "Platform/Processes/ProcessMemory.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "bench/MemoryFigures.hpp"
#include "bench/ProcessCPUTime.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/XtermScene.hpp"

namespace quorvel {
namespace {

using bench::ScratchFolder;
using bench::XtermScene;
using bench::hasDisplay;
using Clock = std::chrono::steady_clock;

// The process allocates as the helper does (Platform/Processes/ProcessMemory.hpp), before any thread starts.
const bool allocator = (ProcessMemory::configureAllocator(), true);

void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<int>(::sched_getcpu()), &set);
    ::sched_setaffinity(0, sizeof set, &set);
}

// Lines the scene gains between two frames: as in 10 s of work, and as when a log runs.
constexpr int workPace = 1;
constexpr int floodPace = 10;

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// A segment's frames as its file holds them, in order: each one's bytes and whether it is a key
// frame (read by ffprobe).
struct RecordedFrame {
    std::size_t bytes = 0;
    bool isKey = false;
};

std::vector<RecordedFrame> recordedFrames(const std::filesystem::path& segment)
{
    const std::string command = "ffprobe -v error -select_streams v -show_entries packet=size,flags -of csv=p=0 '"
        + segment.string() + "'";
    std::vector<RecordedFrame> frames;
    const std::unique_ptr<FILE, decltype(&::pclose)> probe(::popen(command.c_str(), "r"), &::pclose);
    if (!probe)
        return frames;
    char line[256];
    while (std::fgets(line, sizeof line, probe.get())) {
        const std::string text(line);
        const auto comma = text.find(',');
        if (comma == std::string::npos)
            continue;
        frames.push_back({ static_cast<std::size_t>(std::stoull(text.substr(0, comma))), text[comma + 1] == 'K' });
    }
    return frames;
}

// The scene with the recorder's probe and capture on the display.
struct Recording {
    explicit Recording(int pace) : scene(pace) {}

    XtermScene scene;
    X11DesktopProbe probe;
    X11ScreenCapture capture;

    // The filter of a screenshot as the recorder makes it: the monitor under the pointer, one
    // app's windows left out (or none).
    ContentFilter filter(std::set<std::string> excluded = { "sceneshell" })
    {
        return { probe.monitorUnderPointer().value_or(DisplayMonitor {}), std::move(excluded), {} };
    }
    PixelImage screenshot(std::set<std::string> excluded = { "sceneshell" }) { return capture.capture(filter(std::move(excluded))); }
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
    std::vector<double> cpuMilliseconds;
    PixelImage image; // reused, as the recorder reuses its screenshots
    for (auto _ : state) {
        state.PauseTiming();
        recording.scene.advance();
        state.ResumeTiming();
        const auto started = Clock::now();
        const double cpuStarted = bench::processCPUSeconds();
        const auto front = probe.frontWindow();
        recording.capture.captureInto(recording.filter(), image);
        if (!writer)
            writer = openSegmentWriter(folder.path() / "segment.mp4", image.width, image.height);
        const auto index = writer->append(image);
        frames.insertFrame({ Date::now(), writer->path().string(), index.value_or(0), probe.secondsSinceLastInput(),
            front ? front->appID : std::nullopt, front ? std::optional(front->isInDock) : std::nullopt, {},
            front ? front->title : std::nullopt });
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        cpuMilliseconds.push_back((bench::processCPUSeconds() - cpuStarted) * 1e3);
    }
    if (!writer)
        return;
    writer->finish();
    state.counters["median_ms"] = median(milliseconds);
    state.counters["max_ms"] = std::ranges::max(milliseconds);
    state.counters["median_cpu_ms"] = median(cpuMilliseconds);
    const std::vector<RecordedFrame> recorded = recordedFrames(writer->path());
    if (recorded.size() != milliseconds.size()) {
        state.SkipWithError("the segment's frames could not be read back with ffprobe");
        return;
    }
    double keyMilliseconds = 0;
    double keyCPUMilliseconds = 0;
    for (std::size_t index = 0; index < recorded.size(); ++index) {
        if (recorded[index].isKey) {
            keyMilliseconds = std::max(keyMilliseconds, milliseconds[index]);
            keyCPUMilliseconds = std::max(keyCPUMilliseconds, cpuMilliseconds[index]);
        }
    }
    state.counters["key_frame_max_ms"] = keyMilliseconds;
    state.counters["key_frame_max_cpu_ms"] = keyCPUMilliseconds;
}
BENCHMARK(captureMaskEncodeIndex)->Iterations(60)->Unit(benchmark::kMillisecond);

void bytesPerRecordedHour(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Recording recording(static_cast<int>(state.range(0)));
    constexpr int segments = 6;
    constexpr int framesPerSegment = 60;
    for (auto _ : state) {
        const ScratchFolder folder;
        std::uintmax_t bytes = 0;
        double cpuSeconds = 0;
        std::size_t kinds[2] = {}; // predicted, key
        std::size_t kindBytes[2] = {};
        PixelImage image;
        double heapAfterSecond = 0;
        double heapAfterLast = 0;
        for (int segment = 0; segment < segments; ++segment) {
            std::unique_ptr<SegmentWriter> writer;
            const auto path = folder.path() / ("segment" + std::to_string(segment) + ".mp4");
            for (int frame = 0; frame < framesPerSegment; ++frame) {
                recording.scene.advance();
                const double cpuStarted = bench::processCPUSeconds();
                recording.capture.captureInto(recording.filter({}), image);
                if (!writer)
                    writer = openSegmentWriter(path, image.width, image.height);
                writer->append(image);
                cpuSeconds += bench::processCPUSeconds() - cpuStarted;
            }
            writer->finish();
            writer.reset();
            (segment == 1 ? heapAfterSecond : heapAfterLast) = bench::heapInUseKilobytes();
            bytes += std::filesystem::file_size(path);
            for (const RecordedFrame& recorded : recordedFrames(path)) {
                ++kinds[recorded.isKey];
                kindBytes[recorded.isKey] += recorded.bytes;
            }
        }
        state.counters["MB_per_hour"] = static_cast<double>(bytes) / 1e6;
        state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / (segments * framesPerSegment);
        state.counters["heap_growth_KB_per_segment"] = (heapAfterLast - heapAfterSecond) / (segments - 2);
        for (const bool key : { false, true })
            state.counters[key ? "key_frame_KB" : "predicted_frame_KB"]
                = kinds[key] ? static_cast<double>(kindBytes[key]) / static_cast<double>(kinds[key]) / 1e3 : 0;
    }
}
BENCHMARK(bytesPerRecordedHour)->ArgName("pace")->Arg(workPace)->Arg(floodPace)->Iterations(1)->Unit(benchmark::kSecond);

void segmentWriterMemory(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Recording recording(workPace);
    PixelImage image;
    recording.capture.captureInto(recording.filter(), image);
    for (auto _ : state) {
        const ScratchFolder folder;
        ProcessMemory::returnFreeMemory();
        const double before = bench::statusMegabytes("VmRSS");
        bench::resetPeakMemory();
        const auto writer = openSegmentWriter(folder.path() / "segment.mp4", image.width, image.height);
        for (int frame = 0; frame < 60; ++frame) {
            recording.scene.advance();
            recording.capture.captureInto(recording.filter(), image);
            writer->append(image);
        }
        writer->finish();
        state.counters["peak_MB"] = bench::statusMegabytes("VmHWM") - before;
    }
}
BENCHMARK(segmentWriterMemory)->Iterations(1)->Unit(benchmark::kSecond);

// The share of the words of `text` that `other` has as well, each as often as it occurs.
double sharedWordShare(const std::string& text, const std::string& other)
{
    const auto words = [](const std::string& from) {
        std::multiset<std::string> found;
        std::istringstream stream(from);
        for (std::string word; stream >> word;)
            found.insert(word);
        return found;
    };
    const auto wanted = words(text);
    auto offered = words(other);
    std::size_t shared = 0;
    for (const auto& word : wanted) {
        if (const auto match = offered.find(word); match != offered.end()) {
            offered.erase(match);
            ++shared;
        }
    }
    return wanted.empty() ? 1.0 : static_cast<double>(shared) / static_cast<double>(wanted.size());
}

// The helper's recognizer in an English session: the English model first.
std::shared_ptr<ScreenTextRecognizer> englishFirstRecognizer()
{
    return makeTesseractRecognizer(std::nullopt, [] { return std::vector<std::string> { "eng", "kor" }; });
}

void recognizeScreenText(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    // A frame that follows another in its segment, as most recorded frames do, and the same frame
    // as the segment gives it back: the recorded text should read alike.
    Recording recording(workPace);
    const ScratchFolder folder;
    const auto segment = folder.path() / "segment.mp4";
    PixelImage image = recording.screenshot({});
    const auto writer = openSegmentWriter(segment, image.width, image.height);
    writer->append(image);
    recording.scene.advance();
    image = recording.screenshot({});
    writer->append(image);
    writer->finish();
    PixelImage decoded;
    makeSegmentFrameReader()->read(segment, [&](std::int64_t second, const PixelImage& frame) {
        decoded = frame;
        return second < 1;
    });

    const auto recognizer = englishFirstRecognizer();
    std::string text;
    for (auto _ : state)
        text = recognizer->recognize(image);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    // The share of the screenshot's words that the decoded frame's text has as well.
    state.counters["decoded_words_alike"] = sharedWordShare(text, recognizer->recognize(decoded));
}
BENCHMARK(recognizeScreenText)->Iterations(1)->Unit(benchmark::kMillisecond);

void recognizeFollowingScreens(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Recording recording(workPace);
    const auto recognizer = englishFirstRecognizer();
    recognizer->recognize(recording.screenshot({}));
    double cpuSeconds = 0;
    std::size_t textBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recording.scene.advance();
        const PixelImage image = recording.screenshot({});
        state.ResumeTiming();
        const double cpuStarted = bench::processCPUSeconds();
        textBytes += recognizer->recognize(image).size();
        cpuSeconds += bench::processCPUSeconds() - cpuStarted;
    }
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["text_bytes"] = static_cast<double>(textBytes) / static_cast<double>(state.iterations());
}
BENCHMARK(recognizeFollowingScreens)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
