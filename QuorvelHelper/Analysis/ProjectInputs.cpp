#include "QuorvelHelper/Analysis/ProjectInputs.hpp"

#include <vector>

#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"
#include "QuorvelHelper/Analysis/ProjectView.hpp"

namespace quorvel {
namespace {

template <class Item> std::string promptLines(const std::vector<Item>& items)
{
    std::vector<std::string> lines;
    for (const Item& item : items)
        lines.push_back(item.promptLine());
    return linesOrNone(lines);
}

} // namespace

ProjectInputs readProjectInputs(ContextStore& store)
{
    const auto examples = store.projectExamples();
    ProjectInputs inputs { {}, std::string(PromptRules::none), std::string(PromptRules::none) };
    if (examples.empty())
        return inputs;

    std::vector<std::int64_t> ids;
    for (const auto& example : examples)
        ids.push_back(example.project.id);
    inputs.keys = PromptKeys("p", ids);
    std::vector<ProjectView> views;
    for (const auto& example : examples) {
        const auto key = inputs.keys.key(example.project.id);
        if (!key)
            continue;
        ProjectView view { *key, example.project.name, example.project.about, {}, example.clues };
        for (const auto& context : example.contexts)
            view.contexts.push_back(context.about.empty() ? context.name : context.name + ": " + context.about);
        views.push_back(std::move(view));
    }
    inputs.projectsText = modelInputJSON(std::span<const ProjectView>(views));
    inputs.correctionsText = promptLines(store.projectCorrections());
    return inputs;
}

boost::asio::awaitable<ProjectInputs> loadProjectViews(std::shared_ptr<ContextStore> store)
{
    co_return co_await store->call([](ContextStore& store) { return readProjectInputs(store); });
}

std::string readProductivityCorrections(ContextStore& store)
{
    return promptLines(store.productivityCorrections());
}

boost::asio::awaitable<std::string> productivityCorrectionsText(std::shared_ptr<ContextStore> store)
{
    co_return co_await store->call([](ContextStore& store) { return readProductivityCorrections(store); });
}

} // namespace quorvel
