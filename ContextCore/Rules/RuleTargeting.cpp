#include "ContextCore/Rules/RuleTargeting.hpp"

#include <algorithm>

namespace quorvel::RuleTargeting {
namespace {

std::vector<RuleTarget> decidedTargets(std::span<const RuleAction> actions)
{
    std::vector<RuleTarget> targets;
    for (const auto action : actions) {
        if (const auto decided = decidedTarget(action))
            targets.push_back(*decided);
    }
    return targets;
}

bool allSame(const std::vector<RuleTarget>& targets)
{
    return std::ranges::adjacent_find(targets, std::ranges::not_equal_to {}) == targets.end();
}

} // namespace

std::optional<RuleTarget> decidedTarget(RuleAction action)
{
    switch (action) {
    case RuleAction::attach:
    case RuleAction::create:
    case RuleAction::setReturn:
        return RuleTarget::newActivities;
    case RuleAction::merge:
    case RuleAction::move:
        return RuleTarget::recentContexts;
    case RuleAction::log:
        return RuleTarget::recording;
    case RuleAction::split:
        return RuleTarget::unsessioned;
    case RuleAction::writeMemory:
        return RuleTarget::day;
    case RuleAction::setLatest:
    case RuleAction::setProject:
    case RuleAction::close:
    case RuleAction::rename:
    case RuleAction::guess:
        break;
    }
    return std::nullopt;
}

std::optional<RuleTarget> target(std::span<const RuleAction> actions)
{
    const auto targets = decidedTargets(actions);
    if (targets.empty())
        return actions.empty() ? std::nullopt : std::optional(RuleTarget::recentContexts);
    if (!allSame(targets))
        return std::nullopt;
    return targets.front();
}

std::vector<RuleAction> conflicting(std::span<const RuleAction> actions)
{
    const auto targets = decidedTargets(actions);
    if (targets.empty())
        return {};
    std::vector<RuleAction> deciding;
    std::ranges::copy_if(
        actions, std::back_inserter(deciding), [](RuleAction action) { return decidedTarget(action).has_value(); });
    if (!allSame(targets))
        return deciding;
    std::vector<RuleAction> notAllowed;
    std::ranges::copy_if(
        actions, std::back_inserter(notAllowed), [&](RuleAction action) { return !allows(targets.front(), action); });
    if (notAllowed.empty())
        return {};
    deciding.insert(deciding.end(), notAllowed.begin(), notAllowed.end());
    return deciding;
}

} // namespace quorvel::RuleTargeting
