// An agent lists contexts and reads a day's figures while the user works. In process, on a store
// holding a year of work (365 days of eight hours with a frame every 30 seconds, an activity every
// 20 minutes and three new contexts a day): list_contexts and get_day_stats. On the heavy store's
// day (bench/HeavyStore.hpp: 14,400 frames, 400 activities, 5,000 judgments, 150 contexts):
// get_day_stats in process, and over standard input and output as an agent asks it, from the
// staged quorvel-mcp, each call timed from the request written to the answer read (goal: p95
// under 20 ms) with the server's CPU time per call.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ContextStoreOpener.hpp"
#include "QuorvelMCP/ContextTools.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "bench/HeavyStore.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/YearOfWork.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"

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

// The same in process: what the tool itself costs.
void dayStatsOfTheHeavyDay(benchmark::State& state)
{
    ContextTools::Environment environment;
    environment.opener = std::make_shared<ContextStoreOpener>([store = bench::benchStore().store] { return store; });
    environment.clientName = std::make_shared<MCPClientName>();
    environment.now = [] { return Date(static_cast<double>(bench::lastFrame + 60)); };
    environment.productiveBudget = [] { return 240; };
    const auto tools = ContextTools::make(std::move(environment));
    const Json arguments { { "date", "2023-11-15" } };
    for (auto _ : state)
        benchmark::DoNotOptimize(tools->dayStats(arguments));
}
BENCHMARK(dayStatsOfTheHeavyDay)->Unit(benchmark::kMillisecond);

// The staged server over a data folder of its own holding the heavy store, initialized.
class StdioServer {
public:
    StdioServer()
    {
        ask("initialize",
            { { "protocolVersion", "2025-03-26" }, { "capabilities", Json::object() },
                { "clientInfo", { { "name", "bench" }, { "version", "1" } } } });
        server_.writeLine(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    }

    // The CPU time the server has used so far, in seconds.
    double cpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(server_.pid()) + "/stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's name (which may hold spaces) in parentheses; user and
        // system time are the 12th and 13th of them, in clock ticks.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int index = 1; index <= 13 && fields >> field; ++index)
            if (index >= 12)
                ticks += std::stod(field);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    // The answer to one request; throws when none comes.
    Json ask(const std::string& method, Json params)
    {
        const Json request { { "jsonrpc", "2.0" }, { "id", ++requests_ }, { "method", method }, { "params", std::move(params) } };
        server_.writeLine(request.dump());
        const auto line = server_.readLine();
        if (!line)
            throw std::runtime_error("quorvel-mcp did not answer " + method);
        return parseJson(*line);
    }

private:
    // The data folder, with the heavy store where the programs look for it.
    static std::filesystem::path withHeavyStore(const std::filesystem::path& data)
    {
        const auto file = data / "Quorvel" / "quorvel.sqlite";
        std::filesystem::create_directories(file.parent_path());
        ContextStore::open(file, {});
        SQLiteConnection db(file);
        bench::fillStore(db);
        return data;
    }

    ScratchFolder home_;
    const std::filesystem::path data_ = withHeavyStore(home_.path() / "data");
    test::Subprocess server_ { { { (test::stagedBundle() / "bin" / "quorvel-mcp").string() },
        { { "XDG_DATA_HOME", data_.string() }, { "XDG_CONFIG_HOME", (home_.path() / "config").string() },
            { "XDG_CACHE_HOME", (home_.path() / "cache").string() }, { "TZ", "UTC" } },
        true, true } };
    int requests_ = 0;
};

double percentile(std::vector<double> values, double share)
{
    std::ranges::sort(values);
    return values[static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1];
}

void dayStatsOfTheHeavyDayOverStdio(benchmark::State& state)
{
    StdioServer server;
    const Json call { { "name", "get_day_stats" }, { "arguments", { { "date", "2023-11-15" } } } };
    std::vector<double> milliseconds;
    const double cpuBefore = server.cpuSeconds();
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const Json answer = server.ask("tools/call", call);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (!answer.contains("result") || answer["result"].value("isError", false)) {
            state.SkipWithError(("get_day_stats failed: " + answer.dump()).c_str());
            return;
        }
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1e3);
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
    state.counters["server_cpu_ms"] = (server.cpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(milliseconds.size());
}
BENCHMARK(dayStatsOfTheHeavyDayOverStdio)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel
