// How long a screenshot holds up the rest of the desktop. On an X display of the benchmark's own
// (Xvfb, 1920x1080, openbox) with 60 windows of six apps, one of them excluded, and a pop-up of
// each, another client asks the server round trips one after another while screenshots are taken,
// as any program on the desktop does while it draws, a tenth of a second apart:
//   otherClientDuringCaptures: for each of 30 screenshots the longest round trip that overlapped
//     it, and of those the median, so that the machine's own hiccups (another process taking the
//     core) do not count; goal: under 10 ms (while the server is grabbed every other client
//     waits, so a longer one is a stall the user sees). Also the longest of all
//     (longest_round_trip_ms) and the median longest in as long without screenshots (idle_ms).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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

void otherClientDuringCaptures(benchmark::State& state)
{
    test::XvfbDesktop desktop;
    constexpr int apps = 6;
    constexpr int windowsPerApp = 10;
    std::vector<std::unique_ptr<test::WindowProbeProgram>> programs;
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
    const std::shared_ptr<const DesktopApps> noEntries = std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {});
    X11DesktopProbe probe({ desktop.display(), "unix:path=/nonexistent", "unix:path=/nonexistent", std::nullopt, noEntries });
    X11ScreenCapture capture(desktop.display(), noEntries);
    const ContentFilter filter { probe.monitorUnderPointer().value_or(DisplayMonitor {}), { "app2" }, {} };
    if (probe.windows().size() < apps * windowsPerApp) {
        state.SkipWithError("the window manager did not list every window");
        return;
    }

    PixelImage image;
    capture.captureInto(filter, image); // the shared memory and the scaler are set up once
    RoundTripWatch watch(desktop.display());
    std::vector<Span> captures;
    for (auto _ : state) {
        const auto started = Clock::now();
        capture.captureInto(filter, image);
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
BENCHMARK(otherClientDuringCaptures)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
