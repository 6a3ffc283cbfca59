#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Rules/RuleAction.hpp"
#include "ContextCore/Rules/RuleTarget.hpp"

namespace quorvel {

// Derives a rule's target from the actions its prompt names. attach, create and set_return ask
// for new activities, merge and move for recent contexts, log for the recording, split for
// unsessioned activities and write_memory for the day; the other actions decide nothing.
namespace RuleTargeting {

// The target the action asks for; none for an action that decides nothing.
std::optional<RuleTarget> decidedTarget(RuleAction action);

// The one target all deciding actions ask for; none when they disagree or the list is empty;
// `recentContexts` when only actions that decide nothing are named.
std::optional<RuleTarget> target(std::span<const RuleAction> actions);

// The actions that conflict (the caller leaves guess out): every deciding action when they
// ask for different targets; otherwise, when their target does not allow some of the actions,
// the deciding actions followed by those. Empty when nothing conflicts.
std::vector<RuleAction> conflicting(std::span<const RuleAction> actions);

} // namespace RuleTargeting
} // namespace quorvel
