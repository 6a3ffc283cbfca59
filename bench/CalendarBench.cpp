// Day layouts ask the app-language calendar for the start of a day and for components
// thousands of times; these measure one call each, on one calendar made up front.

#include "Foundation/AppCalendar.hpp"
#include "Foundation/DateTextFormat.hpp"
#include "Foundation/Text.hpp"

#include <benchmark/benchmark.h>

namespace quorvel {
namespace {

const AppCalendar& berlin()
{
    static const AppCalendar calendar("ko_KR", "Europe/Berlin");
    return calendar;
}

// Walks through 2024 in steps of a little over an hour, so the dates cross both clock changes.
Date dateAt(std::int64_t step)
{
    return Date(1704067200.0 + static_cast<double>(step % 8000) * 3943.0);
}

void startOfDay(benchmark::State& state)
{
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(berlin().startOfDay(dateAt(step++)));
}
BENCHMARK(startOfDay);

void components(benchmark::State& state)
{
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(berlin().components(dateAt(step++)));
}
BENCHMARK(components);

void weekday(benchmark::State& state)
{
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(berlin().component(AppCalendar::Component::weekday, dateAt(step++)));
}
BENCHMARK(weekday);

void addingOneDay(benchmark::State& state)
{
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(berlin().adding(AppCalendar::Component::day, 1, dateAt(step++)));
}
BENCHMARK(addingOneDay);

void currentCalendar(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AppCalendar::current("en_US"));
}
BENCHMARK(currentCalendar);

void hourLabel(benchmark::State& state)
{
    const DateTextFormat format("ha", berlin());
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(format.text(dateAt(step++)));
}
BENCHMARK(hourLabel);

void graphemeCountOfMixedText(benchmark::State& state)
{
    const std::string text = "오늘의 작업: Quorvel 설계 리뷰 \U0001F468\u200D\U0001F4BB and notes";
    for (auto _ : state)
        benchmark::DoNotOptimize(graphemeCount(text));
}
BENCHMARK(graphemeCountOfMixedText);

} // namespace
} // namespace quorvel
