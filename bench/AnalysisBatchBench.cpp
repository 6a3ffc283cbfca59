// One batch of the helper's analysis: ten minutes of recording (120 screens of a 1920x1080 X
// display, one every 5 s, in one segment) through the screen-image, link and split passes of the
// built-in rules, with an OpenAI-compatible provider on the loopback interface that answers at
// once, and saved into a store holding a year of work. Run under an X display of 1920x1080
// (xvfb-run -s "-screen 0 1920x1080x24").
//   batchThroughLinkAndSplit: the whole batch, saved; goal: under 2 s, so that a day's launch
//     backlog (144 batches) is worked off in under 5 minutes. peak_above_store_MB: the peak
//     resident memory of the batches above what the process held with the store open; goal:
//     under 200 MB.
//     segment_KB: the size of the recorded segment, which shows how busy the screens were.
//   screenImagePass: the screen-image pass alone (frames read, picked, made JPEGs, the call).
// The process uses the allocator as the helper does (Platform/Processes/ProcessMemory.hpp).

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <benchmark/benchmark.h>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Processes/ProcessMemory.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/AnalysisRun.hpp"
#include "bench/LoopbackModels.hpp"
#include "bench/MemoryFigures.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/XtermScene.hpp"
#include "bench/YearOfWork.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

constexpr int framesPerBatch = 120;
constexpr int captureInterval = 5;
constexpr double batchSeconds = framesPerBatch * captureInterval;
// The batches follow one another from the evening of the year's last day.
const double firstBatch = bench::firstDay + (bench::days - 1) * bench::day + 17.5 * bench::hour;
const std::vector<BuiltInRule> rules { BuiltInRule::logActivity, BuiltInRule::link, BuiltInRule::split };

// The year's store, the gateway over the loopback provider and the passes, with a recorded
// segment of the scene that every batch shows again under a name of its own.
class Analysis {
public:
    Analysis()
    {
        // Before any thread starts, as the helper's main() does.
        ProcessMemory::useOneArena();
        ::setenv("TZ", "UTC", 1);
        const auto file = folder.path() / "quorvel.sqlite";
        store = ContextStore::open(file, [](const std::string&) { return std::nullopt; });
        bench::fillYear(file);
        frames = std::make_unique<FrameDatabase>(file, [](const std::string&) { return std::nullopt; });
        record();
        models.emplace(file, rules);

        passes = models->analysisPasses(store, [this] { return Date(firstBatch + (batches + 1) * batchSeconds); }, captureInterval);
    }

    // The next ten minutes of recording: the scene's segment under a new name, its frames indexed.
    AnalysisBatch nextBatch()
    {
        const double first = firstBatch + batches * batchSeconds;
        const auto path = folder.path() / ("batch" + std::to_string(batches++) + ".mp4");
        std::filesystem::create_hard_link(segment, path);
        for (int index = 0; index < framesPerBatch; ++index) {
            FrameDatabase::Frame frame;
            frame.capturedAt = Date(first + index * captureInterval);
            frame.segmentPath = path.string();
            frame.frameIndex = index;
            frame.bundleID = "org.example.XTerm";
            frame.windowTitle = "FrameRecorder.cpp";
            frames->insertFrame(frame);
        }
        const double last = first + (framesPerBatch - 1) * captureInterval;
        return { { { path.string(), Date(first), Date(last), framesPerBatch } }, false, Date(last + captureInterval) };
    }

    // The size of the scene's segment: how busy its screens were.
    double segmentKilobytes() const { return static_cast<double>(std::filesystem::file_size(segment)) / 1024; }

    // The model calls recorded so far, and those that failed and were tried again.
    std::pair<std::int64_t, std::int64_t> modelCalls() const
    {
        SQLiteConnection db(folder.path() / "quorvel.sqlite");
        const auto counts = db.query("SELECT COUNT(*), COALESCE(SUM(succeeded = 0), 0) FROM model_calls", {},
            [](const SQLiteConnection::Row& row) { return std::pair(row.int64(0), row.int64(1)); });
        return counts.front();
    }

    std::shared_ptr<AnalysisRun> logActivities(AnalysisBatch batch)
    {
        auto run = std::make_shared<AnalysisRun>();
        run->batch = std::move(batch);
        auto log = passes->logActivities(rule(BuiltInRule::logActivity), run, {});
        test::blockOn(Runtime::shared().executor(), std::move(log), std::chrono::seconds(120));
        return run;
    }

    // The chain of a batch: its activities logged, linked and placed into sessions, then saved.
    void analyse(AnalysisBatch batch)
    {
        const auto run = logActivities(std::move(batch));
        auto link = passes->linkActivities(rule(BuiltInRule::link), *run->plan, {});
        BatchPlan plan = test::blockOn(Runtime::shared().executor(), std::move(link), std::chrono::seconds(120));
        auto split = passes->splitSessions(rule(BuiltInRule::split), plan, {});
        plan.sessions = test::blockOn(Runtime::shared().executor(), std::move(split), std::chrono::seconds(120));
        store->applyBatchPlan(plan, 22);
    }

private:
    static ContextRule rule(BuiltInRule builtIn) { return ContextRule::builtIn(builtIn, AppLanguage::Resolved::english, true); }

    // 120 screens of the scene, ten lines on from one to the next, in one segment as the recorder
    // writes it.
    void record()
    {
        bench::XtermScene scene(10);
        X11DesktopProbe probe;
        X11ScreenCapture capture;
        std::unique_ptr<SegmentWriter> writer;
        for (int index = 0; index < framesPerBatch; ++index) {
            scene.advance();
            const PixelImage image = capture.capture({ probe.monitorUnderPointer().value_or(DisplayMonitor {}), {}, {} });
            if (!writer)
                writer = openSegmentWriter(segment, image.width, image.height);
            writer->append(image);
        }
        writer->finish();
    }

    bench::ScratchFolder folder;
    const std::filesystem::path segment = folder.path() / "scene.mp4";
    std::shared_ptr<ContextStore> store;
    std::unique_ptr<FrameDatabase> frames;
    std::optional<bench::LoopbackModels> models;
    std::unique_ptr<AnalysisModelPasses> passes;
    int batches = 0;
};

Analysis& analysis()
{
    static Analysis shared;
    return shared;
}

// The scene's windows sometimes fail to show; screens without them decode many times faster and
// would give figures of nothing.
bool recordedTheScene(benchmark::State& state, const Analysis& work)
{
    if (work.segmentKilobytes() >= 1024)
        return true;
    state.SkipWithError("the scene's windows did not show: the recorded segment holds blank screens");
    return false;
}

void batchThroughLinkAndSplit(benchmark::State& state)
{
    if (!bench::hasDisplay(state))
        return;
    Analysis& work = analysis();
    if (!recordedTheScene(state, work))
        return;
    // The memory the recording of the scene freed is not counted as the store's.
    ProcessMemory::returnFreeMemory();
    const double withStore = bench::statusMegabytes("VmRSS");
    bench::resetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        auto batch = work.nextBatch();
        state.ResumeTiming();
        work.analyse(std::move(batch));
    }
    state.counters["peak_above_store_MB"] = bench::statusMegabytes("VmHWM") - withStore;
    state.counters["peak_rss_MB"] = bench::statusMegabytes("VmHWM");
    const auto [calls, failed] = work.modelCalls();
    state.counters["model_calls"] = static_cast<double>(calls);
    state.counters["failed_calls"] = static_cast<double>(failed);
    state.counters["segment_KB"] = work.segmentKilobytes();
}
BENCHMARK(batchThroughLinkAndSplit)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void screenImagePass(benchmark::State& state)
{
    if (!bench::hasDisplay(state))
        return;
    Analysis& work = analysis();
    if (!recordedTheScene(state, work))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto batch = work.nextBatch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(work.logActivities(std::move(batch)));
    }
}
BENCHMARK(screenImagePass)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace quorvel
