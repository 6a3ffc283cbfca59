#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/RuleAction.hpp"
#include "ContextCore/Rules/RuleTarget.hpp"

// The two texts one model request needs for a rule: the system text and the strict JSON schema
// the answer must match. Both list the given actions the target allows, in the given order
// (the order in which the prompt first names them); a caller passes the same target and
// actions to both, so the instructions and the schema's keys agree.
namespace quorvel::RuleRequest {

// The prompt with its tokens unwrapped, then one instruction line per listed action and the
// closing lines; `withMemory` adds the note on the AI memory the request carries.
std::string instructions(std::string_view prompt, RuleTarget target, std::span<const RuleAction> actions,
    AppLanguage::Resolved language, bool withMemory);

// A compact JSON schema: an object with one required array per listed action, every field of
// every item required and no other properties allowed.
std::string schema(RuleTarget target, std::span<const RuleAction> actions);

} // namespace quorvel::RuleRequest
