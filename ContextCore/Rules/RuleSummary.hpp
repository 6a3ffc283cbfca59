#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/ContextRule.hpp"

// The one-line description of a rule that the rule list and the trigger editor show under a
// rule's name: its triggers with their filters, then its hold and rest.
namespace quorvel::RuleSummary {

// The display name of the rule with an id, for triggers that name another rule.
using RuleName = std::function<std::optional<std::string>(std::string_view id)>;

std::string summary(const ContextRule& rule, AppLanguage::Resolved language, const RuleName& ruleName);
std::string triggerText(const RuleTrigger& trigger, AppLanguage::Resolved language, const RuleName& ruleName);
std::string filterText(const RuleFilter& filter, AppLanguage::Resolved language);
std::string partsText(std::span<const RuleScreenPart> parts, AppLanguage::Resolved language);

} // namespace quorvel::RuleSummary
