// A segment of the helper's recording as it runs all day: 60 ticks of the frame recorder's capture
// loop at the default 10 s interval over the desktop of two xterms that bench/XtermScene.hpp
// plays at the pace of an hour of work (between two frames the editor gains a line and the shell
// three; the front window changes every third frame, as someone types into one and then the
// other), each frame handed to the quick judge with the built-in rules on, and the finished
// segment's analysis batch (its screen images, activity log, links and sessions). Every model
// answers at once through the helper's gateway from a provider on the loopback interface
// (bench/LoopbackModels.hpp), text is recognised as the helper recognises it, and the store is
// a real one. The recorder's and the judge's clocks are virtual; their work is real. Run under an
// X display of 1920x1080 (xvfb-run -s "-screen 0 1920x1080x24").
//   recorderTick:
//     cpuShareOf10s: the process's CPU time of a tick, the judgments and the batch included, as a
//       share of the 10 s interval; goal: under 1 % of one core, the helper's.
//     timersBetweenTicks: the recorder's timers armed between ticks; goal: only the next tick's.
//     peak_MiB: the process's peak resident memory over the segment and its batch; goal: under
//       200 MiB, the helper's (the helper has its windows' libraries besides, the benchmark its
//       scene's connection).
//     judgments, batch_ms: the screen judgments stored and the batch's wall time (reported).
// The process uses the allocator as the helper does (Platform/Processes/ProcessMemory.hpp).

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility> // before co_spawn.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/QuickJudgmentLog.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "Platform/Processes/ProcessMemory.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/AnalysisRun.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Quick/HelperQuickJudge.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"
#include "bench/LoopbackModels.hpp"
#include "bench/MemoryFigures.hpp"
#include "bench/ProcessCPUTime.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/XtermScene.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

constexpr int interval = 10;
constexpr int ticks = 60; // the 60th tick finishes the segment, and its batch runs
const std::vector<BuiltInRule> modelRules { BuiltInRule::quick, BuiltInRule::logActivity, BuiltInRule::link,
    BuiltInRule::split };

// The process allocates as the helper does, before any thread starts.
const bool oneArena = (ProcessMemory::useOneArena(), true);

ContextRule rule(BuiltInRule builtIn)
{
    return ContextRule::builtIn(builtIn, AppLanguage::Resolved::english, true);
}

// Waits for a count of outstanding work to come down to none (a batch or a frame's judgments).
void waitForNone(const std::atomic<int>& outstanding)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (outstanding.load() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the judge or the batch did not finish within 2 minutes");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The recording path with its judge, its analysis and their store, in a folder of their own.
class Recording {
public:
    Recording()
        : scene(1)
        , store(ContextStore::open(folder.path() / "quorvel.sqlite", [](const std::string&) { return std::nullopt; }))
        , models(folder.path() / "quorvel.sqlite", modelRules)
    {
        auto settings = SettingsFolder::open(folder.path() / "settings", NotificationCenter::make());
        auto standard = std::make_shared<UserDefaults>(settings, "co.brenlow.quorvel");
        standard->set("recordingEnabled", SettingsValue(true));
        standard->set("captureIntervalSeconds", SettingsValue(std::int64_t { interval }));
        UserDefaults::setStandard(standard);

        QuickJudge::Environment environment;
        environment.executor = Runtime::shared().threadExecutor("judge");
        environment.store = store;
        environment.clock = judgeClock;
        environment.runTimes = std::make_shared<RuleRunTimes>();
        environment.recognizer = makeTesseractRecognizer(std::nullopt, [] { return std::vector<std::string> { "eng", "kor" }; });
        environment.judgmentLog = std::make_shared<QuickJudgmentLog>("co.brenlow.quorvel.helper", folder.path());
        connectModelGateway(environment, models.gateway(), models.connections(), models.mainExecutor());
        environment.projectInputs = readProjectInputs;
        environment.productivityCorrections = readProductivityCorrections;
        environment.captureInterval = [] { return interval; };
        environment.recordingOn = [] { return true; };
        environment.autoCloseSeconds = [] { return 600.0; };
        environment.appName = [](const std::string&) { return std::optional<std::string>(); };
        environment.calendar = [] { return AppCalendar("en_US", "UTC"); };
        environment.language = [] { return AppLanguage::Resolved::english; };
        judge = QuickJudge::make(std::move(environment));
        std::vector<ContextRule> rules;
        for (const auto builtIn : { BuiltInRule::quick, BuiltInRule::logActivity, BuiltInRule::link, BuiltInRule::split,
                 BuiltInRule::consolidate, BuiltInRule::memory })
            rules.push_back(rule(builtIn));
        test::blockOn(Runtime::shared().executor(), judge->configure(rules));

        passes = models.analysisPasses(store, [clock = recorderClock] { return clock->now(); }, interval);

        FrameRecorder::Hooks hooks;
        hooks.submit = [this](FrameRecorder::Request frame) {
            if (!segmentFrames++)
                segmentStart = frame.time;
            segmentEnd = frame.time;
            ++judging;
            boost::asio::co_spawn(Runtime::shared().executor(), judge->submit(quickJudgeRequest(frame)),
                [this](const std::exception_ptr&) { --judging; });
        };
        hooks.segmentFinished = [this](const std::string& path) {
            if (batches++ > 0)
                return; // the segment that the end of the run cuts short
            ++analysing;
            AnalysisBatch batch { { { path, segmentStart, segmentEnd, segmentFrames } }, false, segmentEnd.adding(interval) };
            segmentFrames = 0;
            boost::asio::co_spawn(Runtime::shared().executor(), analyse(std::move(batch)),
                [this](const std::exception_ptr& failure) {
                    batchFailed = failure != nullptr;
                    --analysing;
                });
        };
        recorder = FrameRecorder::make({ context.get_executor(), context.get_executor(), recorderClock,
                                           std::make_shared<X11DesktopProbe>(), std::make_shared<X11ScreenCapture>(), nullptr,
                                           nullptr,
                                           { folder.path(), [](const std::string&) { return std::nullopt; },
                                               openSegmentWriter, makeSegmentFrameReader(), recorderClock, true } },
            std::move(hooks));
    }

    ~Recording()
    {
        boost::asio::co_spawn(context, recorder->shutdown(), boost::asio::detached);
        context.restart();
        context.poll();
        test::blockOn(Runtime::shared().executor(), judge->stop());
        UserDefaults::setStandard(nullptr);
    }

    // The first tick: the loop starts and opens the segment.
    void start()
    {
        boost::asio::co_spawn(context, recorder->startLoop(), boost::asio::detached);
        settle();
    }

    // What someone at the desktop does in an interval: a line or a few more, and the other window
    // in front now and then.
    void work(int index)
    {
        scene.advance();
        if (index % 3 == 0)
            scene.switchWindows();
    }

    // The clocks move on by one interval, and the recorder ticks.
    void tick()
    {
        judgeClock->advance(interval);
        recorderClock->advance(interval);
        settle();
    }

    std::size_t recorderTimers() const { return recorderClock->pendingTimerCount(); }
    bool analysed() const { return batches > 0 && !batchFailed; }
    double batchMilliseconds() const { return batchMilliseconds_; }

    std::int64_t judgments() const
    {
        SQLiteConnection db(folder.path() / "quorvel.sqlite");
        return db.query("SELECT COUNT(*) FROM quick_judgments", {}, [](const SQLiteConnection::Row& row) { return row.int64(0); })
            .front();
    }

private:
    // Runs the recorder's tick, then waits for the judgments of its frame and a batch it started.
    void settle()
    {
        context.restart();
        context.poll();
        waitForNone(judging);
        waitForNone(analysing);
    }

    // The batch of the finished segment: its activities logged, linked and placed into sessions,
    // then saved, as the analysis runs a batch.
    boost::asio::awaitable<void> analyse(AnalysisBatch batch)
    {
        const auto started = std::chrono::steady_clock::now();
        auto run = std::make_shared<AnalysisRun>();
        run->batch = std::move(batch);
        co_await passes->logActivities(rule(BuiltInRule::logActivity), run, {});
        if (run->plan) {
            BatchPlan plan = co_await passes->linkActivities(rule(BuiltInRule::link), *run->plan, {});
            plan.sessions = co_await passes->splitSessions(rule(BuiltInRule::split), plan, {});
            store->applyBatchPlan(plan, ContextAnalyzer::promptVersion);
        }
        batchMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

    bench::ScratchFolder folder;
    bench::XtermScene scene;
    std::shared_ptr<ContextStore> store;
    bench::LoopbackModels models;
    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> recorderClock = std::make_shared<VirtualClock>();
    std::shared_ptr<VirtualClock> judgeClock = std::make_shared<VirtualClock>();
    std::shared_ptr<QuickJudge> judge;
    std::unique_ptr<AnalysisModelPasses> passes;
    std::shared_ptr<FrameRecorder> recorder;
    // The segment's frames so far, as its batch names them (on the recorder's executor).
    int segmentFrames = 0;
    Date segmentStart;
    Date segmentEnd;
    int batches = 0;
    std::atomic<int> judging = 0;
    std::atomic<int> analysing = 0;
    std::atomic<bool> batchFailed = false;
    double batchMilliseconds_ = 0;
};

void recorderTick(benchmark::State& state)
{
    if (!bench::hasDisplay(state))
        return;
    Recording recording;
    recording.start();
    double cpu = 0;
    std::size_t timers = 0;
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recording.work(++index);
        const double before = bench::processCPUSeconds();
        state.ResumeTiming();
        recording.tick();
        state.PauseTiming();
        cpu += bench::processCPUSeconds() - before;
        timers = std::max(timers, recording.recorderTimers());
        state.ResumeTiming();
    }
    if (!recording.analysed()) {
        state.SkipWithError("the finished segment's batch did not run through");
        return;
    }
    state.counters["cpuShareOf10s"] = cpu / static_cast<double>(state.iterations()) / interval;
    state.counters["timersBetweenTicks"] = static_cast<double>(timers);
    state.counters["peak_MiB"] = bench::statusMegabytes("VmHWM");
    state.counters["judgments"] = static_cast<double>(recording.judgments());
    state.counters["batch_ms"] = recording.batchMilliseconds();
}
BENCHMARK(recorderTick)->Iterations(ticks)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
