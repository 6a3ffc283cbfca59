// The rules tab works its rows out from the rule store and the model assignments on every read:
// names, summaries, models, efforts and the first problem of each rule. This times building the
// rows for the six built-in rules and 100 custom rules, every one with an assignment (goal:
// under 20 ms).

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "AppSupport/RuleStore.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

constexpr int customRules = 100;

void BM_RuleListRows(benchmark::State& state)
{
    setLocalizedStringTablesFolder(test::sourcePath("share"));
    const auto center = NotificationCenter::make();
    const auto language = [] { return AppLanguage::Resolved::english; };
    ModelConnections::Environment connectionsEnvironment;
    connectionsEnvironment.center = center;
    const auto connections = std::make_shared<ModelConnections>(std::move(connectionsEnvironment));
    const Uuid server = *connections->add(ModelKind::compatible, "Desk server", Url::parse("http://127.0.0.1:11434/v1"), std::nullopt);
    connections->setModels({ { "small", "Small", { std::nullopt, Effort::low, Effort::high } } }, server);

    RuleStore::Environment environment;
    environment.center = center;
    environment.language = language;
    environment.connections = connections;
    const auto store = std::make_shared<RuleStore>(std::move(environment));
    for (int index = 0; index < customRules; ++index) {
        ContextRule rule = store->addRule();
        rule.name = "Rule " + std::to_string(index);
        RuleTrigger trigger;
        trigger.kind = index % 2 ? RuleTriggerKind::ruleFinished : RuleTriggerKind::screenChanged;
        trigger.parts = { RuleScreenPart::app, RuleScreenPart::site };
        trigger.rule = "link";
        trigger.filters = { { RuleFilterValue::pending, RuleComparison::exists, "" } };
        rule.triggers = { trigger };
        rule.prompt = "Look at the recent contexts and tidy them: {{merge}} {{rename}}. Rule " + std::to_string(index);
        store->save(rule);
    }
    for (const auto& rule : store->rules())
        connections->assign(connections->models().at(server)[0], server, rule.id);

    const RuleListModel list({ store, connections, {}, center, nullptr, language });
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto builtIn = list.builtInRows();
        const auto custom = list.customRows();
        rows = builtIn.size() + custom.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RuleListRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace quorvel
