// The day model lays out a day on every store change. These measure a heavy day: 150 contexts,
// 400 activities, 5,000 quick judgments and a frame every 8 seconds for 12 hours.

#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/DayUsage.hpp"
#include "Foundation/AppCalendar.hpp"

#include <random>

#include <benchmark/benchmark.h>

namespace quorvel {
namespace {

struct HeavyDay {
    AppCalendar calendar { "en_US", "America/New_York" };
    Date start;
    Date end;
    DaySnapshot snapshot;

    HeavyDay()
    {
        start = *calendar.date({ 2026, 3, 5 });
        end = calendar.adding(AppCalendar::Component::day, 1, start);
        std::mt19937_64 random(42);
        const auto uniform = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(random);
        };
        const Date workStart = start.adding(8 * 3600);
        constexpr double workSeconds = 12 * 3600;

        for (std::int64_t id = 1; id <= 150; ++id) {
            ContextRecord context;
            context.id = id;
            context.name = "Context " + std::to_string(id);
            context.productivity = id % 4 == 0 ? ContextProductivity::unproductive : ContextProductivity::productive;
            if (id % 3 != 0)
                context.projectID = id % 7;
            snapshot.contexts.emplace(id, context);
        }
        // 400 activities back to back over the working day, in start order.
        const double length = workSeconds / 400;
        for (std::int64_t index = 0; index < 400; ++index) {
            ActivityRecord activity;
            activity.id = 1000 + index;
            activity.start = workStart.adding(index * length);
            activity.end = activity.start.adding(length - uniform(0, 40));
            if (index % 25 != 0)
                activity.contextID = uniform(1, 150);
            activity.sessionID = activity.contextID ? std::optional<std::int64_t>(*activity.contextID * 10 + index % 3)
                                                    : std::nullopt;
            snapshot.activities.push_back(activity);
        }
        for (double offset = 0; offset < workSeconds; offset += 8) {
            AppSiteUsage::Frame frame { workStart.adding(offset), uniform(1, 40), {} };
            if (uniform(0, 2) == 0)
                frame.hostIDs = { uniform(1, 60), uniform(1, 60) };
            snapshot.frames.push_back(frame);
        }
        for (int index = 0; index < 5000; ++index)
            snapshot.judgments.push_back({ workStart.adding(index * workSeconds / 5000),
                index % 10 == 0 ? std::nullopt : std::optional<std::int64_t>(uniform(1, 150)) });
        snapshot.analyzedUntil = workStart.adding(workSeconds / 2);
        snapshot.latestFrame = snapshot.frames.back().time;
        for (int index = 0; index < 300; ++index) {
            const Date time = workStart.adding(index * workSeconds / 300);
            snapshot.statusChanges.push_back({ time, index % 2 == 0 ? ContextStatus::closed : ContextStatus::open,
                ContextProductivity::productive, uniform(1, 150) });
            snapshot.openCounts.push_back({ time, { static_cast<int>(uniform(0, 8)), static_cast<int>(uniform(0, 3)) } });
        }
    }
};

const HeavyDay& heavyDay()
{
    static const HeavyDay day;
    return day;
}

void layoutHeavyDay(benchmark::State& state)
{
    const HeavyDay& day = heavyDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(DayContextLayout(day.snapshot, day.start, day.end, day.calendar));
}
BENCHMARK(layoutHeavyDay)->Unit(benchmark::kMillisecond);

void usageOfHeavyDay(benchmark::State& state)
{
    const HeavyDay& day = heavyDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(DayUsage(day.snapshot, day.start, day.end, day.calendar));
}
BENCHMARK(usageOfHeavyDay)->Unit(benchmark::kMillisecond);

void totalOfHeavyDay(benchmark::State& state)
{
    const HeavyDay& day = heavyDay();
    const DayUsage usage(day.snapshot, day.start, day.end, day.calendar);
    const Date now = day.start.adding(15 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DayTotal::split(usage.hours, usage.workSpans, usage.recorded, day.snapshot.openCounts, 3, day.start, day.end, now));
}
BENCHMARK(totalOfHeavyDay)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel
