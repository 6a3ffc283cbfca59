#include "ModelCore/EffortRules.hpp"

#include <algorithm>

namespace quorvel::EffortRules {
namespace {

bool offers(const EffortChoices& offered, std::optional<Effort> effort)
{
    return std::find(offered.begin(), offered.end(), effort) != offered.end();
}

EffortChoices defaultAnd(std::initializer_list<Effort> efforts)
{
    EffortChoices choices { std::nullopt };
    choices.insert(choices.end(), efforts.begin(), efforts.end());
    return choices;
}

} // namespace

EffortChoices efforts(ModelKind kind, const std::vector<Effort>& listed)
{
    switch (kind) {
    case ModelKind::openAI:
        return defaultAnd({ Effort::minimal, Effort::low, Effort::medium, Effort::high, Effort::xhigh, Effort::max });
    case ModelKind::gemini:
        return defaultAnd({ Effort::minimal, Effort::low, Effort::medium, Effort::high });
    case ModelKind::openRouter:
    case ModelKind::compatible:
        return defaultAnd({});
    case ModelKind::codex:
    case ModelKind::anthropic:
        return listed.empty() ? defaultAnd({}) : ordered(listed);
    }
    return defaultAnd({});
}

EffortChoices ordered(const std::vector<Effort>& efforts)
{
    EffortChoices result;
    for (const Effort effort : allCases<Effort>()) {
        if (std::find(efforts.begin(), efforts.end(), effort) != efforts.end())
            result.push_back(effort);
    }
    return result;
}

std::optional<Effort> effort(
    ModelTask task, std::optional<Effort> current, bool keepCurrent, const EffortChoices& offered)
{
    if (offered.empty())
        return std::nullopt;
    if (keepCurrent && offers(offered, current))
        return current;
    if (offers(offered, preferredEffort(task)))
        return preferredEffort(task);
    if (offers(offered, std::nullopt))
        return std::nullopt;
    return offered.front();
}

QuickEffortUpgrade upgradedQuickEffort(std::optional<Effort> stored, const EffortChoices& offered)
{
    if (stored != Effort::low)
        return { stored, true };
    if (offers(offered, Effort::high))
        return { Effort::high, true };
    return { Effort::low, !offered.empty() };
}

} // namespace quorvel::EffortRules
