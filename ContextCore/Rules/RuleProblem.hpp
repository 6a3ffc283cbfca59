#pragma once

#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/RuleAction.hpp"

namespace quorvel {

// One thing wrong with a rule; a rule with any problem does not run.
class RuleProblem {
public:
    enum class Kind {
        unknownTokens, // the prompt has tokens that name no action
        conflicting, // the actions ask for different targets, or for actions their target does not allow
        notForScreen, // a screen-triggered rule names close, log, split or write_memory
        onlyForScreen, // a rule with another trigger names guess
        noTriggers,
        noTokens,
        returnNeedsChoice, // a screen-triggered rule names set_return but neither attach nor create
        moveNeedsGuess, // a screen-triggered rule names move but not guess
    };

    static RuleProblem unknownTokens(std::vector<std::string> tokens)
    {
        return { Kind::unknownTokens, std::move(tokens), {} };
    }
    static RuleProblem conflicting(std::vector<RuleAction> actions)
    {
        return { Kind::conflicting, {}, std::move(actions) };
    }
    static RuleProblem notForScreen(std::vector<RuleAction> actions)
    {
        return { Kind::notForScreen, {}, std::move(actions) };
    }
    static RuleProblem onlyForScreen(std::vector<RuleAction> actions)
    {
        return { Kind::onlyForScreen, {}, std::move(actions) };
    }
    static RuleProblem noTriggers() { return { Kind::noTriggers, {}, {} }; }
    static RuleProblem noTokens() { return { Kind::noTokens, {}, {} }; }
    static RuleProblem returnNeedsChoice() { return { Kind::returnNeedsChoice, {}, {} }; }
    static RuleProblem moveNeedsGuess() { return { Kind::moveNeedsGuess, {}, {} }; }

    Kind kind() const { return kind_; }
    // The payload of `unknownTokens`, as written in the prompt.
    const std::vector<std::string>& tokens() const { return tokens_; }
    // The payload of `conflicting`, `notForScreen` and `onlyForScreen`.
    const std::vector<RuleAction>& listedActions() const { return actions_; }

    // The actions the problem concerns, for marking their tokens in the editor.
    std::vector<RuleAction> actions() const;

    std::string message(AppLanguage::Resolved language) const;

    bool operator==(const RuleProblem&) const = default;

private:
    RuleProblem(Kind kind, std::vector<std::string> tokens, std::vector<RuleAction> actions)
        : kind_(kind)
        , tokens_(std::move(tokens))
        , actions_(std::move(actions))
    {
    }

    Kind kind_;
    std::vector<std::string> tokens_;
    std::vector<RuleAction> actions_;
};

} // namespace quorvel
