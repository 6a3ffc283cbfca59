#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Rules/RuleAction.hpp"

namespace quorvel {

// The tokens of a prompt: "{{" + inner text + "}}". A token whose inner text, trimmed of spaces
// and tabs, is an action's raw value names that action; any other token is unknown.
struct RuleTokens {
    std::vector<RuleAction> actions; // each once, in order of first occurrence
    std::vector<std::string> unknown; // each once, in order of first occurrence, as written

    static RuleTokens scan(std::string_view prompt);

    // The prompt as the model reads it: every known token becomes the bare action name; unknown
    // tokens stay exactly as written.
    static std::string replacing(std::string_view prompt);

    bool operator==(const RuleTokens&) const = default;
};

} // namespace quorvel
