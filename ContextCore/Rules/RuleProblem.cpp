#include "ContextCore/Rules/RuleProblem.hpp"

#include "ContextCore/Text/LocalizedStrings.hpp"

namespace quorvel {
namespace {

std::string joined(const std::vector<std::string>& texts)
{
    std::string text;
    for (const auto& part : texts) {
        if (!text.empty())
            text += ", ";
        text += part;
    }
    return text;
}

std::string joinedTokens(const std::vector<RuleAction>& actions)
{
    std::vector<std::string> tokens;
    for (const auto action : actions)
        tokens.push_back(token(action));
    return joined(tokens);
}

} // namespace

std::vector<RuleAction> RuleProblem::actions() const
{
    switch (kind_) {
    case Kind::conflicting:
    case Kind::notForScreen:
    case Kind::onlyForScreen:
        return actions_;
    case Kind::returnNeedsChoice:
        return { RuleAction::setReturn };
    case Kind::moveNeedsGuess:
        return { RuleAction::move };
    case Kind::unknownTokens:
    case Kind::noTriggers:
    case Kind::noTokens:
        break;
    }
    return {};
}

std::string RuleProblem::message(AppLanguage::Resolved language) const
{
    switch (kind_) {
    case Kind::unknownTokens:
        return localizedString(localized::ruleProblemUnknownTokens(joined(tokens_)), language);
    case Kind::conflicting:
        return localizedString(localized::ruleProblemConflicting(joinedTokens(actions_)), language);
    case Kind::notForScreen:
        return localizedString(localized::ruleProblemNotForScreen(joinedTokens(actions_)), language);
    case Kind::onlyForScreen:
        return localizedString(localized::ruleProblemOnlyForScreen(joinedTokens(actions_)), language);
    case Kind::noTriggers:
        return localizedString("ruleProblemNoTriggers", language);
    case Kind::noTokens:
        return localizedString("ruleProblemNoTokens", language);
    case Kind::returnNeedsChoice:
        return localizedString("ruleProblemReturnNeedsChoice", language);
    case Kind::moveNeedsGuess:
        return localizedString("ruleProblemMoveNeedsGuess", language);
    }
    return {};
}

} // namespace quorvel
