// An agent lists contexts and reads a day's figures while the user works; this times
// list_contexts and get_day_stats on a store holding a year of work: 365 days of eight hours with
// a frame every 30 seconds, an activity every 20 minutes and three new contexts a day.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ContextStoreOpener.hpp"
#include "QuorvelMCP/ContextTools.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

using bench::ScratchFolder;

constexpr double firstDay = 1'672'531'200; // 2023-01-01 00:00 UTC
constexpr int days = 365;
constexpr double day = 86'400;
constexpr double hour = 3'600;

void fillYear(const std::filesystem::path& file)
{
    SQLiteConnection db(file);
    db.transaction([&] {
        std::int64_t activityID = 0;
        for (int index = 0; index < days; ++index) {
            const double start = firstDay + index * day + 9 * hour;
            for (int slot = 0; slot < 3; ++slot) {
                const std::int64_t id = index * 3 + slot + 1;
                const double created = start + slot * hour * 8 / 3;
                const bool open = index >= days - 5;
                db.run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, "
                       "last_activity_at, prompt_version, pinned, closed_explicitly, detected) "
                       "VALUES (?, ?, ?, ?, ?, '', ?, ?, 22, 0, 0, 1)",
                    { id, std::string(slot == 2 ? "unproductive" : "productive"),
                        "Context " + std::to_string(id), "Work on part " + std::to_string(id % 97),
                        std::string(open ? "open" : "closed"), SQLiteValues::seconds(Date(created)),
                        SQLiteValues::seconds(Date(created + hour * 8 / 3)) });
            }
            for (double at = start; at < start + 8 * hour; at += 20 * 60) {
                const std::int64_t contextID = index * 3 + static_cast<std::int64_t>((at - start) / (hour * 8 / 3)) + 1;
                db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, "
                       "prompt_version) VALUES (?, 1, ?, ?, 'Editor', 'Writing code', '[]', ?, 22)",
                    { ++activityID, SQLiteValues::seconds(Date(at)), SQLiteValues::seconds(Date(at + 20 * 60)),
                        contextID });
            }
            for (double at = start; at < start + 8 * hour; at += 30)
                db.run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, ?, ?)",
                    { SQLiteValues::seconds(Date(at)), "/segments/" + std::to_string(index) + ".mp4",
                        static_cast<std::int64_t>((at - start) / 30) });
        }
    });
}

struct YearOfWork {
    YearOfWork()
    {
        ::setenv("TZ", "UTC", 1);
        const auto file = folder.path() / "quorvel.sqlite";
        store = ContextStore::open(file, {});
        fillYear(file);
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
