#include "ContextCore/Quick/QuickEngine.hpp"

#include <array>
#include <set>

#include "Foundation/Json.hpp"

namespace quorvel::QuickEngine {

namespace {

constexpr std::array withPrevious { Image::previous, Image::judged };
constexpr std::array judgedOnly { Image::judged };

std::string candidatesText(const QuickJudgmentInput& input)
{
    if (input.contexts.empty())
        return "none";
    Json array = Json::array();
    for (const QuickJudgmentInput::Candidate& candidate : input.contexts) {
        if (!input.stages || input.stages->empty()) {
            array.push_back(candidate.json());
            continue;
        }
        const auto stage = input.stages->find(candidate.id);
        array.push_back(
            StagedCandidate { candidate, stage == input.stages->end() ? std::nullopt : std::optional(stage->second) }
                .json());
    }
    return canonicalJson(array, JsonStyle::pretty);
}

std::string previousScreenText(
    const QuickJudgmentInput::PreviousScreen& screen, const std::set<std::string, std::less<>>& listedKeys)
{
    std::string text = screen.id + ". " + screen.time + " " + screen.app + " \"" + screen.title + "\" \u2014 ";
    if (screen.context.empty())
        text += "no context";
    else if (listedKeys.contains(screen.context))
        text += "context " + screen.context;
    else
        text += "a context no longer listed";
    text += "\n   broad: " + screen.broad;
    text += "\n   narrower: " + std::string(screen.hasSubject ? "" : "(no single subject) ") + screen.narrower;
    text += "\n   narrowest: " + screen.narrowest;
    if (screen.subjectSince && screen.subjectSeconds) {
        text += "\n   on this subject since " + *screen.subjectSince + " ("
            + std::to_string(*screen.subjectSeconds / 60) + " min " + std::to_string(*screen.subjectSeconds % 60)
            + " s before this screen)";
    }
    return text;
}

std::string previousScreensText(const QuickJudgmentInput& input)
{
    if (!input.previousScreens)
        return {};
    std::string text = "\n\nPrevious screens (oldest first):\n";
    if (input.previousScreens->empty())
        return text + "none";
    std::set<std::string, std::less<>> listedKeys;
    for (const QuickJudgmentInput::Candidate& candidate : input.contexts)
        listedKeys.insert(candidate.id);
    for (std::size_t index = 0; index < input.previousScreens->size(); ++index) {
        if (index > 0)
            text += "\n";
        text += previousScreenText((*input.previousScreens)[index], listedKeys);
    }
    return text;
}

} // namespace

Json StagedCandidate::json() const
{
    Json object = candidate.json();
    if (stage)
        object["stage"] = *stage;
    return object;
}

std::string_view engineID(const QuickJudgmentInput& input)
{
    return input.previousScreens ? subjectEngineID : flowEngineID;
}

std::span<const Image> images(const QuickJudgmentInput& input)
{
    if (input.hasPreviousScreen)
        return withPrevious;
    return judgedOnly;
}

std::string text(const QuickJudgmentInput& input)
{
    std::string text = input.flow.promptText();
    text += "\n\nTime: " + input.time;
    text += "\nFrontmost app: " + input.app;
    text += "\nHost of the frontmost browser window: " + input.host;
    text += "\nFrontmost window title: " + input.title;
    text += "\n\nContext the user picked when correcting judgments for this app and host: " + input.corrected;
    text += "\n\nUser-corrected productivity:\n" + input.productivityCorrections;
    text += "\n\nProjects:\n" + input.projects;
    text += "\n\nUser-corrected projects:\n" + input.projectCorrections;
    text += "\n\nContexts:\n" + candidatesText(input);
    text += previousScreensText(input);
    if (input.memory)
        text += "\n\n" + *input.memory;
    return text;
}

} // namespace quorvel::QuickEngine
