// The day and week models on the heavy store (bench/HeavyStore.hpp): one full pass of the day
// model on its heavy day, shown as today (the day read and its layout, the open contexts, one
// work-environment read per context), goal under 120 ms; and the week's averages of the seven
// days that end on the heavy day, goal under 300 ms.

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "Foundation/VirtualClock.hpp"
#include "Quorvel/Day/ContextStoreDayReader.hpp"
#include "Quorvel/Day/DayContextModel.hpp"
#include "bench/HeavyStore.hpp"

namespace quorvel {
namespace {

using bench::benchStore;
using bench::dayStart;
using bench::lastFrame;

const AppCalendar& utc()
{
    static const AppCalendar calendar("en_US", "UTC");
    return calendar;
}

void dayModelPass(benchmark::State& state)
{
    auto& heavy = benchStore();
    boost::asio::io_context context;
    const auto guard = boost::asio::make_work_guard(context);
    int passes = 0;
    DayModelEnvironment environment;
    environment.reader = ContextStoreDayReader::source([store = heavy.store] { return store; });
    environment.calendar = [] { return utc(); };
    environment.clock = std::make_shared<VirtualClock>(Date(static_cast<double>(lastFrame + 60)));
    environment.notifications = heavy.center;
    environment.executor = context.get_executor();
    environment.fetchIcons = [&](const auto&) { ++passes; }; // the end of each pass
    const auto model = DayContextModel::make(environment);

    const auto runPass = [&](auto start) {
        const int before = passes;
        start();
        while (passes == before)
            context.run_one();
    };
    runPass([&] { model->setDate(Date(static_cast<double>(lastFrame))); });
    for (auto _ : state)
        runPass([&] { heavy.center->post(ContextStore::didChangeNotification); });
    state.counters["rows"] = static_cast<double>(model->layout().rows.size());
    state.counters["environments"] = static_cast<double>(model->environments().size());
}
BENCHMARK(dayModelPass)->Unit(benchmark::kMillisecond);

void weekAverages(benchmark::State& state)
{
    ContextStore& store = *benchStore().store;
    std::vector<Date> days;
    for (int back = 6; back >= 0; --back)
        days.push_back(Date(static_cast<double>(dayStart - back * 86'400)));
    const Date now(static_cast<double>(lastFrame + 60));
    std::size_t loaded = 0;
    for (auto _ : state) {
        loaded = store.openContextAverages(days, now, utc()).size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["days"] = static_cast<double>(loaded);
}
BENCHMARK(weekAverages)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
