#include <benchmark/benchmark.h>

#include "ErrorReportCore/ErrorReportScrubber.hpp"
#include "tests/ErrorReportCore/SampleEvents.hpp"

namespace quorvel {
namespace {

// Scrubbing a large crash report: 20 threads of 50 frames and 100 debug images. Goal: under 1 ms.
void scrubLargeReport(benchmark::State& state)
{
    const auto report = test::fullEvent("/home/kim", 20, 50, 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto event = report;
        state.ResumeTiming();
        ErrorReportScrubber::scrub(event, "/home/kim/");
        benchmark::DoNotOptimize(event);
    }
}
BENCHMARK(scrubLargeReport)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel
