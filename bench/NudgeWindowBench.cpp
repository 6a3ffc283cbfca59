// Every reload of the open-context watcher hands the nudge controller its report; the card then
// lays out its rows. This times one report (the update and the policy's decision) and the card's
// layout with 50 open contexts (goal: under 1 ms).

#include <memory>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "QuorvelHelper/Nudge/NudgeCard.hpp"
#include "QuorvelHelper/Nudge/NudgeWindow.hpp"

namespace quorvel {
namespace {

constexpr int openContexts = 50;

void BM_NudgeReportAndCard(benchmark::State& state)
{
    boost::asio::io_context context;
    const auto clock = std::make_shared<VirtualClock>();
    NudgeWindow::Settings settings;
    settings.isRecordingEnabled = true;
    settings.always = true;
    const auto nudge = NudgeWindow::make(
        { clock, context.get_executor(), NotificationCenter::make(), [settings](Date) { return settings; }, 0.4 }, {});

    std::vector<ContextRecord> open;
    std::map<std::int64_t, WorkEnvironment> environments;
    for (int id = 1; id <= openContexts; ++id) {
        ContextRecord record;
        record.id = id;
        record.name = "Context " + std::to_string(id);
        record.latest = "The latest step of context " + std::to_string(id);
        record.isPinned = id % 7 == 0;
        record.productivity = id % 5 == 0 ? ContextProductivity::unproductive : ContextProductivity::productive;
        record.lastActivityAt = clock->now().adding(-60.0 * id);
        open.push_back(record);
        environments[id] = WorkEnvironment { "org.example.App" + std::to_string(id % 4), std::nullopt, std::nullopt };
    }
    NudgeCard::Inputs inputs;
    inputs.now = clock->now();
    inputs.appExists = [](const std::string&) { return true; };

    int round = 0;
    for (auto _ : state) {
        // Each report moves one context's activity, as a new judgment would.
        open[static_cast<std::size_t>(round % openContexts)].lastActivityAt = clock->now().adding(round);
        ++round;
        nudge->report({ open, false, std::nullopt, std::nullopt, false }, open.front(), environments, {});
        nudge->model().setSelection({ 1, 2 });
        const NudgeCard card(nudge->model(), inputs);
        benchmark::DoNotOptimize(card.rows().data());
    }
}
BENCHMARK(BM_NudgeReportAndCard)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel
