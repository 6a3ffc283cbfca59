#include "ContextStorage/ScreenJudgment.hpp"

#include "ContextCore/Rules/ScreenDecision.hpp"

namespace quorvel {

namespace {

std::optional<std::int64_t> idOf(const std::map<std::string, std::int64_t>& keys, const std::string& key)
{
    const auto found = keys.find(key);
    if (found == keys.end())
        return std::nullopt;
    return found->second;
}

} // namespace

ScreenJudgment ScreenJudgment::fromDecision(const ScreenDecision& decision, const Request& request)
{
    ScreenJudgment judgment {
        .time = request.time,
        .bundleID = request.bundleID,
        .host = request.host,
        .recordsJudgment = request.recordsJudgment,
        .returnable = decision.returnable,
        .promptVersion = request.promptVersion,
        .gathersSubjectScreens = request.gathersSubjectScreens,
    };

    std::optional<std::string> newKey;
    if (const auto* existing = std::get_if<ScreenDecision::Existing>(&decision.choice)) {
        judgment.contextID = idOf(request.contextKeys, existing->key);
    } else if (const auto* created = std::get_if<ScreenDecision::New>(&decision.choice)) {
        judgment.newContext = NewContext { created->productivity, created->name, created->about, decision.stage };
        newKey = created->key;
    }
    if (decision.decides())
        judgment.projectID = request.projectKeys.id(decision.projectKey);

    if (decision.guess) {
        Guess guess {
            .broad = decision.guess->broad,
            .narrower = decision.guess->narrower,
            .narrowest = decision.guess->narrowest,
            .hasSubject = decision.guess->hasSubject,
            .title = request.title,
        };
        for (const std::string& key : decision.guess->sameSubject()) {
            if (const auto id = idOf(request.screenKeys, key))
                guess.sameSubject.push_back(*id);
        }
        judgment.guess = std::move(guess);
    }

    const auto target = [&](const std::string& key) -> std::optional<Target> {
        if (const auto id = idOf(request.contextKeys, key))
            return Existing { *id };
        if (newKey && key == *newKey)
            return Created {};
        return std::nullopt;
    };

    for (const ScreenDecision::Move& move : decision.moves) {
        const auto judgmentID = idOf(request.screenKeys, move.screenKey);
        const auto to = target(move.contextKey);
        if (judgmentID && to)
            judgment.moves.push_back({ *judgmentID, *to });
    }
    for (const ScreenDecision::Merge& merge : decision.merges) {
        const auto keep = idOf(request.contextKeys, merge.keepKey);
        if (!keep)
            continue;
        Merge resolved { .keep = *keep, .merged = {} };
        for (const std::string& key : merge.mergedKeys) {
            if (const auto id = idOf(request.contextKeys, key))
                resolved.merged.push_back(*id);
        }
        judgment.merges.push_back(std::move(resolved));
    }
    for (const ScreenDecision::Change& change : decision.changes) {
        const auto context = target(change.contextKey);
        if (!context)
            continue;
        std::optional<std::int64_t> projectID;
        if (change.project)
            projectID = request.projectKeys.id(*change.project);
        judgment.changes.push_back({ *context, change.name, change.about, change.latest, projectID });
    }
    return judgment;
}

} // namespace quorvel
