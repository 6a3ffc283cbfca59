// An agent lists contexts and reads a day's figures while the user works; this times
// list_contexts and get_day_stats on a store holding a year of work: 365 days of eight hours with
// a frame every 30 seconds, an activity every 20 minutes and three new contexts a day.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ContextStoreOpener.hpp"
#include "QuorvelMCP/ContextTools.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/YearOfWork.hpp"

namespace quorvel {
namespace {

using bench::ScratchFolder;
using bench::day;
using bench::days;
using bench::firstDay;
using bench::hour;

struct YearOfWork {
    YearOfWork()
    {
        ::setenv("TZ", "UTC", 1);
        const auto file = folder.path() / "quorvel.sqlite";
        store = ContextStore::open(file, {});
        bench::fillYear(file);
        ContextTools::Environment environment;
        environment.opener = std::make_shared<ContextStoreOpener>([store = store] { return store; });
        environment.clientName = std::make_shared<MCPClientName>();
        environment.now = [] { return Date(firstDay + (days - 1) * day + 18 * hour); };
        environment.productiveBudget = [] { return 240; };
        tools = ContextTools::make(std::move(environment));
    }

    ScratchFolder folder;
    std::shared_ptr<ContextStore> store;
    std::shared_ptr<ContextTools> tools;
};

YearOfWork& year()
{
    static YearOfWork shared;
    return shared;
}

void listOpenContexts(benchmark::State& state)
{
    auto& tools = *year().tools;
    for (auto _ : state)
        benchmark::DoNotOptimize(tools.listContexts(Json::object()));
}
BENCHMARK(listOpenContexts)->Unit(benchmark::kMillisecond);

void searchAllContexts(benchmark::State& state)
{
    auto& tools = *year().tools;
    const Json arguments { { "status", "all" }, { "query", "part 4" }, { "limit", 200 } };
    for (auto _ : state)
        benchmark::DoNotOptimize(tools.listContexts(arguments));
}
BENCHMARK(searchAllContexts)->Unit(benchmark::kMillisecond);

void dayStatsOfAWorkDay(benchmark::State& state)
{
    auto& tools = *year().tools;
    const Json arguments { { "date", "2023-07-12" } };
    for (auto _ : state)
        benchmark::DoNotOptimize(tools.dayStats(arguments));
}
BENCHMARK(dayStatsOfAWorkDay)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
