#pragma once

#include <array>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/RuleDuration.hpp"
#include "ContextCore/Rules/RuleTrigger.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// The six rules that always exist. The raw value is the rule's id; the declaration order is
// the order of the built-in rules everywhere.
enum class BuiltInRule { quick, logActivity, link, split, consolidate, memory };

constexpr auto rawValueTable(BuiltInRule)
{
    return std::to_array<RawValueCase<BuiltInRule>>({
        { BuiltInRule::quick, "quick" },
        { BuiltInRule::logActivity, "logActivity" },
        { BuiltInRule::link, "link" },
        { BuiltInRule::split, "split" },
        { BuiltInRule::consolidate, "consolidate" },
        { BuiltInRule::memory, "memory" },
    });
}

std::string title(BuiltInRule rule, AppLanguage::Resolved language);

std::vector<RuleTrigger> defaultTriggers(BuiltInRule rule);
RuleHold defaultHold(BuiltInRule rule);
RuleRest defaultRest(BuiltInRule rule);

} // namespace quorvel
