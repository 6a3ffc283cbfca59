#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// The prompt section of the rule editor: the insert menu of every action token, in its three
// groups, and one row for each token the prompt holds, saying what the action does or why it
// does not fit the rule. Worked out from the rule alone each time the rule changes.
class RulePromptSection {
public:
    struct InsertItem {
        RuleAction action;
        std::string title; // raw value, " — ", effect
        std::string token;

        friend bool operator==(const InsertItem&, const InsertItem&) = default;
    };

    struct InsertGroup {
        std::string title;
        std::vector<InsertItem> items;

        friend bool operator==(const InsertGroup&, const InsertGroup&) = default;
    };

    // A token of the prompt: its action's effect, or a warning.
    struct TokenRow {
        std::string token;
        std::string text;
        bool isWarning;

        friend bool operator==(const TokenRow&, const TokenRow&) = default;
    };

    RulePromptSection(const ContextRule& rule, AppLanguage::Resolved language);

    std::string title() const;
    std::string placeholder() const;
    std::string insertTitle() const;
    std::vector<InsertGroup> insertMenu() const;
    // The known actions first, each once in the order first met, then the unknown tokens.
    const std::vector<TokenRow>& rows() const { return rows_; }

    // The string-table key of what the first problem naming the action says about its token;
    // none when no problem names it.
    static std::optional<std::string_view> tokenMessageKey(RuleAction action, const std::vector<RuleProblem>& problems);

private:
    AppLanguage::Resolved language_;
    std::vector<TokenRow> rows_;
};

} // namespace quorvel
