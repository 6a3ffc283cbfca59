#include "Quorvel/Rules/RulePromptSection.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

RulePromptSection::RulePromptSection(const ContextRule& rule, AppLanguage::Resolved language)
    : language_(language)
{
    const RuleTokens tokens = rule.tokens();
    const auto problems = rule.problems();
    for (const auto action : tokens.actions) {
        if (const auto key = tokenMessageKey(action, problems))
            rows_.push_back({ token(action), localizedString(*key, language), true });
        else
            rows_.push_back({ token(action), effect(action, language), false });
    }
    for (const auto& unknown : tokens.unknown)
        rows_.push_back({ unknown, localizedString("ruleTokenUnknown", language), true });
}

std::string RulePromptSection::title() const
{
    return localizedString("rulePromptSection", language_);
}

std::string RulePromptSection::placeholder() const
{
    return localizedString("rulePromptPlaceholder", language_);
}

std::string RulePromptSection::insertTitle() const
{
    return localizedString("ruleInsertPlaceholder", language_);
}

std::vector<RulePromptSection::InsertGroup> RulePromptSection::insertMenu() const
{
    std::vector<InsertGroup> groups;
    for (const auto& group : ruleActionGroups(language_)) {
        InsertGroup shown { group.title, {} };
        for (const auto action : group.actions) {
            shown.items.push_back(
                { action, std::string(rawValue(action)) + " — " + effect(action, language_), token(action) });
        }
        groups.push_back(std::move(shown));
    }
    return groups;
}

std::optional<std::string_view> RulePromptSection::tokenMessageKey(RuleAction action, const std::vector<RuleProblem>& problems)
{
    for (const auto& problem : problems) {
        const auto named = problem.actions();
        if (std::ranges::find(named, action) == named.end())
            continue;
        switch (problem.kind()) {
        case RuleProblem::Kind::conflicting:
            return "ruleTokenConflicting";
        case RuleProblem::Kind::notForScreen:
            return "ruleTokenNotForScreen";
        case RuleProblem::Kind::onlyForScreen:
            return "ruleTokenOnlyForScreen";
        case RuleProblem::Kind::returnNeedsChoice:
            return "ruleTokenReturnNeedsChoice";
        case RuleProblem::Kind::moveNeedsGuess:
            return "ruleTokenMoveNeedsGuess";
        case RuleProblem::Kind::unknownTokens:
        case RuleProblem::Kind::noTriggers:
        case RuleProblem::Kind::noTokens:
            break;
        }
    }
    return std::nullopt;
}

} // namespace quorvel
