// The flow state is computed on every flow-clock tick, settings change and relay message, and
// the front decision on every capture tick; both recompute from scratch, so one call each is
// measured here.

#include "CapturePolicy/CaptureDecision.hpp"
#include "CapturePolicy/FlowMode.hpp"

#include <benchmark/benchmark.h>

namespace quorvel {
namespace {

const AppCalendar& berlin()
{
    static const AppCalendar calendar("ko_KR", "Europe/Berlin");
    return calendar;
}

// Monday to Friday, 09:00 to 18:00 with a lunch break and a short afternoon break.
const WorkSchedule& officeHours()
{
    static const WorkSchedule schedule = [] {
        WorkSchedule made = WorkSchedule::standard();
        for (int weekday = 2; weekday <= 6; ++weekday)
            made[weekday].breaks = { { 720, 780 }, { 930, 945 } };
        return made;
    }();
    return schedule;
}

// Walks through 2024 in steps of a little over an hour, so the dates cross both clock changes.
Date dateAt(std::int64_t step)
{
    return Date(1704067200.0 + static_cast<double>(step % 8000) * 3943.0);
}

void scheduleTransitions(benchmark::State& state)
{
    std::int64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(officeHours().transitions(dateAt(step++), berlin()));
}
BENCHMARK(scheduleTransitions);

void flowState(benchmark::State& state)
{
    std::int64_t step = 0;
    const std::optional<WorkSchedule> schedule = officeHours();
    for (auto _ : state) {
        const Date now = dateAt(step++);
        benchmark::DoNotOptimize(FlowMode::state(schedule, FlowOverride::on(now.adding(-3600)), now, berlin()));
    }
}
BENCHMARK(flowState);

void frontDecision(benchmark::State& state)
{
    const CaptureBlocklist blocklist({ "com.example.chat", "com.example.mail" },
        { "example.com", "social.example", "video.example.org", "news.example.net" });
    const std::optional<std::string> chrome = "com.google.Chrome";
    const std::optional<std::vector<std::string>> pages
        = std::vector<std::string> { "https://docs.example.org/document/d/1x2y3z/edit?tab=t.0#heading=h.abc",
              "https://mail.other.example/inbox" };
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureDecision::front(chrome, pages, blocklist));
}
BENCHMARK(frontDecision);

} // namespace
} // namespace quorvel
