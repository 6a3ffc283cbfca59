// The two heaviest reads of the day views on the heavy store (bench/HeavyStore.hpp): loading its
// heavy day and listing the open contexts.

#include <benchmark/benchmark.h>

#include "bench/HeavyStore.hpp"

namespace quorvel {
namespace {

using bench::benchStore;
using bench::dayStart;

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
