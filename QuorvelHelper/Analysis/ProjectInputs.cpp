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

boost::asio::awaitable<ProjectInputs> loadProjectViews(std::shared_ptr<ContextStore> store)
{
    const auto readExamples = [](ContextStore& store) { return store.projectExamples(); };
    const auto examples = co_await store->call(readExamples);
    ProjectInputs inputs { {}, std::string(PromptRules::none), std::string(PromptRules::none) };
    if (examples.empty())
        co_return inputs;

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

    const auto readCorrections = [](ContextStore& store) { return store.projectCorrections(); };
    inputs.correctionsText = promptLines(co_await store->call(readCorrections));
    co_return inputs;
}

boost::asio::awaitable<std::string> productivityCorrectionsText(std::shared_ptr<ContextStore> store)
{
    const auto read = [](ContextStore& store) { return store.productivityCorrections(); };
    const auto corrections = co_await store->call(read);
    co_return promptLines(corrections);
}

} // namespace quorvel
