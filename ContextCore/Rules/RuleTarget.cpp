#include "ContextCore/Rules/RuleTarget.hpp"

#include <algorithm>

namespace quorvel {

std::span<const RuleAction> actions(RuleTarget target)
{
    using enum RuleAction;
    static constexpr RuleAction screen[]
        = { attach, create, setReturn, setLatest, setProject, rename, guess, move, merge };
    static constexpr RuleAction recording[] = { log };
    static constexpr RuleAction newActivities[] = { attach, create, setReturn, setLatest, setProject, rename, close };
    static constexpr RuleAction unsessioned[] = { split };
    static constexpr RuleAction recentContexts[] = { merge, move, rename, setLatest, setProject, close };
    static constexpr RuleAction day[] = { writeMemory };
    switch (target) {
    case RuleTarget::screen:
        return screen;
    case RuleTarget::recording:
        return recording;
    case RuleTarget::newActivities:
        return newActivities;
    case RuleTarget::unsessioned:
        return unsessioned;
    case RuleTarget::recentContexts:
        return recentContexts;
    case RuleTarget::day:
        return day;
    }
    return {};
}

bool allows(RuleTarget target, RuleAction action)
{
    return std::ranges::find(actions(target), action) != actions(target).end();
}

} // namespace quorvel
