// Every keystroke in a rule's prompt is an edit of the rule store. The app's store shows it at once
// and writes the edits of a burst together (lock, temporary file, fsync, rename), once the burst's
// first edit is a relay wait old. With 20 custom rules:
//   BM_RuleStoreSavePrompt: one typed character stored as the app does (goal: under 5 ms median);
//   BM_RuleStoreWriteBurst: one typed character and the write of its burst (the settings file
//     synced to disk; its cost is the disk's);
//   BM_RuleStoreSavePromptWritingEach: one typed character written at once, as a store without
//     a clock does.

#include <memory>
#include <utility> // before the Boost headers (Boost 1.74)

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include "AppSupport/RuleStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

constexpr int customRules = 20;

// The store over a settings folder of its own, holding 20 custom rules; edits of a burst are
// written together when `writesBursts`.
class PromptTyping {
public:
    explicit PromptTyping(bool writesBursts)
    {
        RuleStore::Environment environment;
        environment.defaults = defaults;
        environment.center = center;
        environment.language = [] { return AppLanguage::Resolved::english; };
        environment.isApp = true;
        if (writesBursts) {
            environment.executor = Executor(context.get_executor());
            environment.clock = std::make_shared<VirtualClock>();
        }
        store = std::make_unique<RuleStore>(std::move(environment));
        for (int index = 0; index < customRules; ++index) {
            ContextRule rule = store->addRule();
            RuleTrigger trigger;
            trigger.kind = RuleTriggerKind::schedule;
            trigger.filters = { { RuleFilterValue::pending, RuleComparison::exists, "" } };
            rule.triggers = { trigger };
            rule.prompt = "Look at the recent contexts and tidy them: {{merge}} {{rename}} {{move}}. Rule "
                + std::to_string(index);
            store->save(rule);
        }
        store->flush();
        edited = store->settings().custom.front();
    }

    // One more typed character.
    void type()
    {
        edited.prompt.push_back('x');
        store->save(edited);
    }

    double settingsBytes() const { return static_cast<double>(defaults->data(RuleSettings::defaultsKey)->size()); }

    bench::ScratchFolder folder;
    boost::asio::io_context context;
    const std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    const std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "co.brenlow.quorvel");
    std::unique_ptr<RuleStore> store;
    ContextRule edited;
};

void BM_RuleStoreSavePrompt(benchmark::State& state)
{
    PromptTyping typing(true);
    for (auto _ : state)
        typing.type();
    typing.store->flush();
    state.counters["settingsBytes"] = typing.settingsBytes();
}
BENCHMARK(BM_RuleStoreSavePrompt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RuleStoreWriteBurst(benchmark::State& state)
{
    PromptTyping typing(true);
    for (auto _ : state) {
        typing.type();
        typing.store->flush();
    }
}
BENCHMARK(BM_RuleStoreWriteBurst)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RuleStoreSavePromptWritingEach(benchmark::State& state)
{
    PromptTyping typing(false);
    for (auto _ : state)
        typing.type();
}
BENCHMARK(BM_RuleStoreSavePromptWritingEach)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace quorvel
