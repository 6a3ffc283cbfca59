#include "QuorvelHelper/Quick/QuickPromptTexts.hpp"

#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel::QuickPromptTexts {

namespace {

constexpr std::string_view arrow = " \u2192 ";

std::string joinedLines(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return std::string(PromptRules::none);
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace

QuickJudge::ProjectInputs projectInputs(ContextStore& store)
{
    const std::vector<ProjectExample> examples = store.projectExamples();
    if (examples.empty())
        return { {}, std::string(PromptRules::none), std::string(PromptRules::none) };
    std::vector<std::int64_t> ids;
    for (const auto& example : examples)
        ids.push_back(example.project.id);
    PromptKeys keys("p", ids);

    Json views = Json::array();
    for (const auto& example : examples) {
        Json contexts = Json::array();
        for (const auto& context : example.contexts)
            contexts.push_back(context.about.empty() ? context.name : context.name + ": " + context.about);
        views.push_back({ { "id", keys.key(example.project.id).value_or("") }, { "name", example.project.name },
            { "about", example.project.about }, { "contexts", std::move(contexts) }, { "clues", example.clues } });
    }

    std::vector<std::string> corrections;
    for (const auto& correction : store.projectCorrections()) {
        corrections.push_back(correction.contextName + ": " + correction.from.value_or(std::string(PromptRules::none))
            + std::string(arrow) + correction.to.value_or(std::string(PromptRules::none)));
    }
    return { std::move(keys), canonicalJson(views, JsonStyle::pretty), joinedLines(corrections) };
}

std::string productivityCorrections(ContextStore& store)
{
    std::vector<std::string> lines;
    for (const auto& correction : store.productivityCorrections()) {
        std::string line = correction.contextName;
        if (!correction.about.empty())
            line += " (" + correction.about + ")";
        line += ": " + std::string(rawValue(correction.original)) + std::string(arrow)
            + std::string(rawValue(correction.current));
        lines.push_back(std::move(line));
    }
    return joinedLines(lines);
}

} // namespace quorvel::QuickPromptTexts
