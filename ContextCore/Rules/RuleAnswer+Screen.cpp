#include "ContextCore/Rules/RuleAnswer.hpp"

#include <algorithm>
#include <map>

namespace quorvel {

namespace {

ScreenDecision::New newChoice(const RuleAnswer::Create& create)
{
    const auto productivity = create.productivity == rawValue(ContextProductivity::unproductive)
        ? ContextProductivity::unproductive
        : ContextProductivity::productive;
    return { create.newKey, productivity, create.name, create.about };
}

std::int64_t clampedLevel(std::int64_t level)
{
    return level < 1 ? 0 : std::min<std::int64_t>(level, 3);
}

// The changes asked for on other contexts, one per key in the order keys first occur.
class Changes {
public:
    ScreenDecision::Change& operator[](const std::string& key)
    {
        const auto [found, isNew] = positions_.try_emplace(key, changes_.size());
        if (isNew)
            changes_.push_back({ .contextKey = key });
        return changes_[found->second];
    }

    std::vector<ScreenDecision::Change> take() && { return std::move(changes_); }

private:
    std::vector<ScreenDecision::Change> changes_;
    std::map<std::string, std::size_t, std::less<>> positions_;
};

} // namespace

ScreenDecision RuleAnswer::screenDecision(const std::set<std::string, std::less<>>& contextKeys,
    std::span<const RuleAction> actions, const std::set<std::string, std::less<>>& screenKeys) const
{
    const auto allows = [&actions](RuleAction action) { return std::ranges::find(actions, action) != actions.end(); };
    const auto newCreate = std::ranges::find_if(create, [](const Create& item) { return !item.name.empty(); });
    const bool hasNewCreate = newCreate != create.end();
    const auto isNewKey = [&](const std::string& key) { return hasNewCreate && key == newCreate->newKey; };
    const auto isKnown = [&](const std::string& key) { return contextKeys.contains(key) || isNewKey(key); };

    ScreenDecision decision;
    std::optional<std::string> chosenKey;
    const auto chosenAttach = std::ranges::find_if(attach, [&](const Attach& item) { return isKnown(item.contextID); });
    if (chosenAttach != attach.end() && contextKeys.contains(chosenAttach->contextID)) {
        decision.choice = ScreenDecision::Existing { chosenAttach->contextID };
        chosenKey = chosenAttach->contextID;
    } else if (hasNewCreate) {
        decision.choice = newChoice(*newCreate);
        chosenKey = newCreate->newKey;
    }

    if (std::holds_alternative<ScreenDecision::Existing>(decision.choice) && allows(RuleAction::setReturn))
        decision.returnable
            = std::ranges::any_of(setReturn, [&](const SetReturn& item) { return item.contextID == *chosenKey; });

    if (chosenKey) {
        const auto project
            = std::ranges::find_if(setProject, [&](const SetProject& item) { return item.contextID == *chosenKey; });
        if (project != setProject.end())
            decision.projectKey = project->to;
    }

    Changes changes;
    for (const Rename& item : rename) {
        if (isKnown(item.contextID) && !item.name.empty()) {
            auto& change = changes[item.contextID];
            change.name = item.name;
            change.about = item.about;
        }
    }
    for (const SetLatest& item : setLatest) {
        if (isKnown(item.contextID))
            changes[item.contextID].latest = item.latest;
    }
    if (!allows(RuleAction::attach) && !allows(RuleAction::create)) {
        for (const SetProject& item : setProject) {
            if (isKnown(item.contextID) && item.contextID != chosenKey && !item.to.empty())
                changes[item.contextID].project = item.to;
        }
    }
    decision.changes = std::move(changes).take();

    const auto chosenGuess = std::ranges::find_if(guess, [](const Guess& item) { return !item.broad.empty(); });
    if (chosenGuess != guess.end()) {
        ScreenDecision::Guess screenGuess { chosenGuess->broad, chosenGuess->narrower, chosenGuess->narrowest,
            chosenGuess->hasSubject, {} };
        for (const Guess::Same& entry : chosenGuess->same) {
            if (screenKeys.contains(entry.screenID))
                screenGuess.same[entry.screenID] = clampedLevel(entry.level);
        }
        if (std::holds_alternative<ScreenDecision::New>(decision.choice))
            decision.stage = screenGuess.hasSubject && newCreate->stage == rawValue(ContextStage::subject)
                ? ContextStage::subject
                : ContextStage::broad;
        decision.guess = std::move(screenGuess);

        std::set<std::string, std::less<>> moved;
        for (const Move& item : move) {
            if (!item.screenID || !screenKeys.contains(*item.screenID) || moved.contains(*item.screenID))
                continue;
            if (!contextKeys.contains(item.to) && item.to != chosenKey)
                continue;
            moved.insert(*item.screenID);
            decision.moves.push_back({ *item.screenID, item.to });
        }
    }

    for (const Merge& item : merge) {
        if (!contextKeys.contains(item.keepID))
            continue;
        ScreenDecision::Merge screenMerge { item.keepID, {} };
        for (const std::string& key : item.mergeIDs) {
            if (contextKeys.contains(key) && key != item.keepID)
                screenMerge.mergedKeys.push_back(key);
        }
        if (!screenMerge.mergedKeys.empty())
            decision.merges.push_back(std::move(screenMerge));
    }
    return decision;
}

} // namespace quorvel
