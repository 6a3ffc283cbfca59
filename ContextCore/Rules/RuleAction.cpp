#include "ContextCore/Rules/RuleAction.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string token(RuleAction action)
{
    return "{{" + std::string(rawValue(action)) + "}}";
}

std::string effect(RuleAction action, AppLanguage::Resolved language)
{
    const char* key = "";
    switch (action) {
    case RuleAction::attach:
        key = "ruleActionAttachEffect";
        break;
    case RuleAction::create:
        key = "ruleActionCreateEffect";
        break;
    case RuleAction::setLatest:
        key = "ruleActionSetLatestEffect";
        break;
    case RuleAction::setReturn:
        key = "ruleActionSetReturnEffect";
        break;
    case RuleAction::setProject:
        key = "ruleActionSetProjectEffect";
        break;
    case RuleAction::close:
        key = "ruleActionCloseEffect";
        break;
    case RuleAction::merge:
        key = "ruleActionMergeEffect";
        break;
    case RuleAction::rename:
        key = "ruleActionRenameEffect";
        break;
    case RuleAction::move:
        key = "ruleActionMoveEffect";
        break;
    case RuleAction::log:
        key = "ruleActionLogEffect";
        break;
    case RuleAction::split:
        key = "ruleActionSplitEffect";
        break;
    case RuleAction::writeMemory:
        key = "ruleActionWriteMemoryEffect";
        break;
    case RuleAction::guess:
        key = "ruleActionGuessEffect";
        break;
    }
    return localizedString(key, language);
}

std::vector<RuleActionGroup> ruleActionGroups(AppLanguage::Resolved language)
{
    using enum RuleAction;
    return {
        { localizedString("ruleActionGroupContext", language),
            { guess, attach, create, setLatest, setReturn, setProject, close } },
        { localizedString("ruleActionGroupTidy", language), { merge, rename, move } },
        { localizedString("ruleActionGroupRecord", language), { log, split, writeMemory } },
    };
}

} // namespace quorvel
