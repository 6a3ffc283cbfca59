// One tick of the frame recorder's capture loop on a desktop that does not change: the front
// window is judged, a 1920x1080 screenshot is appended to the open H.265 segment and indexed.
// Reports the CPU time of a tick as a share of the default 10 s interval (goal: under 1% of one
// core) and the timers left armed between ticks (goal: only the next tick's).

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"
#include "bench/ProcessCPUTime.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

class StillDesktop final : public DesktopProbe {
public:
    StillDesktop()
    {
        window_.id = 1;
        window_.pid = 42;
        window_.appID = "org.gnome.Terminal";
        window_.title = "build — make";
        window_.frame = { 0, 0, 1200, 800 };
        window_.isNormalLayer = window_.isShown = window_.isInDock = true;
    }
    ScreenRecordingAccess screenRecordingAccess() override { return { true, "" }; }
    std::optional<DesktopWindow> frontWindow() override { return window_; }
    std::vector<DesktopWindow> windows() override { return { window_ }; }
    std::vector<DisplayMonitor> monitors() override { return { monitor_ }; }
    std::optional<DisplayMonitor> monitorUnderPointer() override { return monitor_; }
    std::optional<std::int64_t> secondsSinceLastInput() override { return 2; }
    bool isScreenLocked() override { return false; }
    bool isScreenSaverActive() override { return false; }
    bool isDisplayAsleep() override { return false; }

private:
    DesktopWindow window_;
    DisplayMonitor monitor_ { 1, "DP-1", { 0, 0, 1920, 1080 } };
};

class StillScreen final : public ScreenCapture {
public:
    void captureInto(const ContentFilter&, PixelImage& image) override
    {
        if (image.width != image_.width || image.height != image_.height)
            image = image_;
        else
            std::copy(image_.bgra.begin(), image_.bgra.end(), image.bgra.begin());
    }

private:
    PixelImage image_ { 1920, 1080 };
};

void recorderTick(benchmark::State& state)
{
    const bench::ScratchFolder folder;
    auto settings = SettingsFolder::open(folder.path() / "settings", NotificationCenter::make());
    auto standard = std::make_shared<UserDefaults>(settings, "co.brenlow.quorvel");
    standard->set("recordingEnabled", SettingsValue(true));
    UserDefaults::setStandard(standard);

    boost::asio::io_context context;
    auto clock = std::make_shared<VirtualClock>();
    auto recorder = FrameRecorder::make(
        { context.get_executor(), context.get_executor(), clock, std::make_shared<StillDesktop>(),
            std::make_shared<StillScreen>(), nullptr, nullptr,
            { folder.path() / "support", [](const std::string&) { return std::nullopt; }, openSegmentWriter,
                makeSegmentFrameReader(), clock, true } },
        {});
    boost::asio::co_spawn(context, recorder->startLoop(), boost::asio::detached);
    context.poll(); // the first tick opens the segment

    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::processCPUSeconds();
        clock->advance(10);
        context.restart();
        context.poll();
        cpu += bench::processCPUSeconds() - before;
    }
    state.counters["cpuShareOf10s"] = cpu / static_cast<double>(state.iterations()) / 10;
    state.counters["timersBetweenTicks"] = static_cast<double>(clock->pendingTimerCount());
    boost::asio::co_spawn(context, recorder->shutdown(), boost::asio::detached);
    context.restart();
    context.poll();
    UserDefaults::setStandard(nullptr);
}
// 60 ticks: the whole of one segment.
BENCHMARK(recorderTick)->Iterations(59)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
