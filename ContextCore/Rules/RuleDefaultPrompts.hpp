#pragma once

#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/BuiltInRule.hpp"

// The default prompts of the built-in rules: the program's own instructions to the models,
// English in both app languages.
namespace quorvel::RuleDefaultPrompts {

// The same text for the life of the process.
const std::string& prompt(BuiltInRule rule);

// The shorter one-screenshot prompt that rule snapshots record as the quick rule's prompt.
std::string screenPrompt(AppLanguage::Resolved language);

} // namespace quorvel::RuleDefaultPrompts
