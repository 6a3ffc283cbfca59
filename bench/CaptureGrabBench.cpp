// How long a screenshot holds up the rest of the desktop. On an X display of the benchmark's own
// (Xvfb, 1920x1080, openbox) with 60 windows of six apps, one of them excluded, and a pop-up of
// each, another client asks the server round trips one after another while screenshots are taken,
// as any program on the desktop does while it draws, a tenth of a second apart:
//   otherClientDuringCaptures: for each of 30 screenshots the longest round trip that overlapped
//     it, and of those the median, so that the machine's own hiccups (another process taking the
//     core) do not count; goal: under 10 ms (while the server is grabbed every other client
//     waits, so a longer one is a stall the user sees). Also the longest of all
//     (longest_round_trip_ms) and the median longest in as long without screenshots (idle_ms).
//   otherClientDuringFirstCaptures: the same for the first screenshot of each of 10 new
//     capturers, each over a connection of its own, as the helper takes its first after it
//     starts; goal: under 10 ms too.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/support/WindowProbeProgram.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

using Span = std::pair<Clock::time_point, Clock::time_point>;

// Another client of the display that asks one round trip after the other and keeps when each began
// and ended.
class RoundTripWatch {
public:
    explicit RoundTripWatch(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr), &xcb_disconnect)
    {
        thread_ = std::thread([this] {
            while (!stopping_) {
                const auto started = Clock::now();
                std::free(xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
                const std::lock_guard lock(mutex_);
                trips_.emplace_back(started, Clock::now());
            }
        });
    }
    ~RoundTripWatch()
    {
        stopping_ = true;
        thread_.join();
    }
    RoundTripWatch(const RoundTripWatch&) = delete;
    RoundTripWatch& operator=(const RoundTripWatch&) = delete;

    // The longest round trip that overlapped the span, in milliseconds.
    double longestDuring(const Span& span)
    {
        const std::lock_guard lock(mutex_);
        double longest = 0;
        for (const auto& [started, ended] : trips_)
            if (started < span.second && ended > span.first)
                longest = std::max(longest, std::chrono::duration<double, std::milli>(ended - started).count());
        return longest;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::vector<Span> trips_;
    std::thread thread_;
};

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

// The desktop of 60 windows and a pop-up of each app, and what is filtered out of it.
struct Scene {
    static constexpr int apps = 6;
    static constexpr int windowsPerApp = 10;

    Scene()
    {
        for (int app = 0; app < apps; ++app) {
            auto& program = *programs.emplace_back(
                std::make_unique<test::WindowProbeProgram>(desktop, "App" + std::to_string(app)));
            for (int window = 0; window < windowsPerApp; ++window) {
                const int slot = app * windowsPerApp + window;
                program.window({ 40 + (slot % 10) * 170, 40 + (slot / 10) * 150, 300, 200 },
                    0x102030U * static_cast<std::uint32_t>(app + 1) + static_cast<std::uint32_t>(window));
            }
            program.popup({ 100 + app * 250, 900, 120, 90 }, 0xF0F0F0);
        }
        X11DesktopProbe probe({ desktop.display(), "unix:path=/nonexistent", "unix:path=/nonexistent", std::nullopt, noEntries });
        filter = { probe.monitorUnderPointer().value_or(DisplayMonitor {}), { "app2" }, {} };
        isComplete = probe.windows().size() >= apps * windowsPerApp;
    }

    test::XvfbDesktop desktop;
    std::vector<std::unique_ptr<test::WindowProbeProgram>> programs;
    const std::shared_ptr<const DesktopApps> noEntries = std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {});
    ContentFilter filter;
    bool isComplete = false;
};

// Takes a screenshot at each iteration with `capture`, a tenth of a second apart, and reports the
// longest round trips of another client during them and during as long without.
void measureRoundTrips(benchmark::State& state, const Scene& scene, const std::function<void()>& capture)
{
    RoundTripWatch watch(scene.desktop.display());
    std::vector<Span> captures;
    for (auto _ : state) {
        const auto started = Clock::now();
        capture();
        captures.emplace_back(started, Clock::now());
        // The recorder captures once in seconds: a round trip held up by one capture is not held
        // up by the next as well.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.ResumeTiming();
    }
    // As many spans of the same lengths with no screenshot taken.
    std::vector<Span> idle;
    for (const auto& [started, ended] : captures) {
        const auto from = Clock::now();
        std::this_thread::sleep_for(ended - started);
        idle.emplace_back(from, Clock::now());
    }
    std::vector<double> during, without;
    for (const Span& span : captures)
        during.push_back(watch.longestDuring(span));
    for (const Span& span : idle)
        without.push_back(watch.longestDuring(span));
    state.counters["median_longest_round_trip_ms"] = median(during);
    state.counters["longest_round_trip_ms"] = std::ranges::max(during);
    state.counters["idle_ms"] = median(without);
}

void otherClientDuringCaptures(benchmark::State& state)
{
    const Scene scene;
    if (!scene.isComplete) {
        state.SkipWithError("the window manager did not list every window");
        return;
    }
    X11ScreenCapture capture(scene.desktop.display(), scene.noEntries);
    PixelImage image;
    capture.captureInto(scene.filter, image); // the first, which sets up the shared memory, is judged on its own
    measureRoundTrips(state, scene, [&] { capture.captureInto(scene.filter, image); });
}
BENCHMARK(otherClientDuringCaptures)->Iterations(30)->Unit(benchmark::kMillisecond);

void otherClientDuringFirstCaptures(benchmark::State& state)
{
    const Scene scene;
    if (!scene.isComplete) {
        state.SkipWithError("the window manager did not list every window");
        return;
    }
    // Made (without connecting) between the timed captures, and let go after them.
    std::vector<std::unique_ptr<X11ScreenCapture>> capturers;
    for (int index = 0; index < state.max_iterations; ++index)
        capturers.push_back(std::make_unique<X11ScreenCapture>(scene.desktop.display(), scene.noEntries));
    std::size_t next = 0;
    measureRoundTrips(state, scene, [&] {
        PixelImage image;
        capturers[next++]->captureInto(scene.filter, image);
    });
}
BENCHMARK(otherClientDuringFirstCaptures)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
