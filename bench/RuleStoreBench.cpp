// Every keystroke in a rule's prompt is stored at once: the rules are encoded and the settings
// file is written (lock, temporary file, fsync, rename). This times one such save with 20 custom
// rules (goal: under 5 ms median).

#include <memory>

#include <benchmark/benchmark.h>

#include "AppSupport/RuleStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/SettingsFolder.hpp"
#include "Platform/UserDefaults.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

constexpr int customRules = 20;

void BM_RuleStoreSavePrompt(benchmark::State& state)
{
    bench::ScratchFolder folder;
    const auto center = NotificationCenter::make();
    const auto defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "co.brenlow.quorvel");
    RuleStore::Environment environment;
    environment.defaults = defaults;
    environment.center = center;
    environment.language = [] { return AppLanguage::Resolved::english; };
    environment.isApp = true;
    RuleStore store(std::move(environment));
    for (int index = 0; index < customRules; ++index) {
        ContextRule rule = store.addRule();
        RuleTrigger trigger;
        trigger.kind = RuleTriggerKind::schedule;
        trigger.filters = { { RuleFilterValue::pending, RuleComparison::exists, "" } };
        rule.triggers = { trigger };
        rule.prompt = "Look at the recent contexts and tidy them: {{merge}} {{rename}} {{move}}. Rule "
            + std::to_string(index);
        store.save(rule);
    }
    ContextRule edited = store.settings().custom.front();
    for (auto _ : state) {
        edited.prompt.push_back('x'); // one more typed character
        store.save(edited);
    }
    state.counters["settingsBytes"] = static_cast<double>(defaults->data(RuleSettings::defaultsKey)->size());
}
BENCHMARK(BM_RuleStoreSavePrompt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace quorvel
