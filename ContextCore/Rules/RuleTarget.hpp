#pragma once

#include <array>
#include <span>

#include "ContextCore/Rules/RuleAction.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// What a rule works on; it decides the rule's input and the actions it may use.
enum class RuleTarget { screen, recording, newActivities, unsessioned, recentContexts, day };

constexpr auto rawValueTable(RuleTarget)
{
    return std::to_array<RawValueCase<RuleTarget>>({
        { RuleTarget::screen, "screen" },
        { RuleTarget::recording, "recording" },
        { RuleTarget::newActivities, "newActivities" },
        { RuleTarget::unsessioned, "unsessioned" },
        { RuleTarget::recentContexts, "recentContexts" },
        { RuleTarget::day, "day" },
    });
}

// The actions the target allows, in the order requests list them.
std::span<const RuleAction> actions(RuleTarget target);

bool allows(RuleTarget target, RuleAction action);

} // namespace quorvel
