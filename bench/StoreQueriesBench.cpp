// The heaviest reads of the day views on the heavy store (bench/HeavyStore.hpp): loading its
// heavy day (goal: under 20 ms), a pass of today's totals over it (goal: under 60 ms) and listing
// the open contexts.

#include <benchmark/benchmark.h>

#include "Foundation/AppCalendar.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "bench/HeavyStore.hpp"

namespace quorvel {
namespace {

using bench::benchStore;
using bench::dayStart;
using bench::lastFrame;

void loadHeavyDay(benchmark::State& state)
{
    ContextStore& store = *benchStore().store;
    std::size_t loaded = 0;
    for (auto _ : state) {
        const DaySnapshot day = store.loadDay(Date(dayStart), Date(dayStart + 86'400));
        loaded = day.frames.size() + day.activities.size() + day.judgments.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["rows"] = static_cast<double>(loaded);
}
BENCHMARK(loadHeavyDay)->Unit(benchmark::kMillisecond);

// What the flow bar's totals cost every minute: the day loaded and split.
void todayTotalsPass(benchmark::State& state)
{
    ContextStore& store = *benchStore().store;
    const AppCalendar calendar("en_US", "UTC");
    const Date start(dayStart);
    const Date end(dayStart + 86'400);
    double productive = 0;
    for (auto _ : state) {
        const DaySnapshot day = store.loadDay(start, end);
        productive = TodayTotals::compute(day, start, end, calendar, 3, Date(static_cast<double>(lastFrame + 60))).productiveSeconds;
        benchmark::DoNotOptimize(productive);
    }
    state.counters["productiveSeconds"] = productive;
}
BENCHMARK(todayTotalsPass)->Unit(benchmark::kMillisecond);

void listOpenContexts(benchmark::State& state)
{
    ContextStore& store = *benchStore().store;
    std::size_t listed = 0;
    for (auto _ : state) {
        listed = store.openContexts().size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["contexts"] = static_cast<double>(listed);
}
BENCHMARK(listOpenContexts)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel
