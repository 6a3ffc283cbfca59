#pragma once

#include <array>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// What a rule lets the model do. The raw value is the action's name everywhere outside the
// program: in prompt tokens, request texts and schemas, and as the keys of the model's answer.
enum class RuleAction {
    attach,
    create,
    setLatest,
    setReturn,
    setProject,
    close,
    merge,
    rename,
    move,
    log,
    split,
    writeMemory,
    guess
};

constexpr auto rawValueTable(RuleAction)
{
    return std::to_array<RawValueCase<RuleAction>>({
        { RuleAction::attach, "attach" },
        { RuleAction::create, "create" },
        { RuleAction::setLatest, "set_latest" },
        { RuleAction::setReturn, "set_return" },
        { RuleAction::setProject, "set_project" },
        { RuleAction::close, "close" },
        { RuleAction::merge, "merge" },
        { RuleAction::rename, "rename" },
        { RuleAction::move, "move" },
        { RuleAction::log, "log" },
        { RuleAction::split, "split" },
        { RuleAction::writeMemory, "write_memory" },
        { RuleAction::guess, "guess" },
    });
}

// "{{" + raw value + "}}": how a prompt names the action.
std::string token(RuleAction action);

// What the action does, as the rule editor explains it.
std::string effect(RuleAction action, AppLanguage::Resolved language);

// The groups of actions the rule editor's token menu shows.
struct RuleActionGroup {
    std::string title;
    std::vector<RuleAction> actions;

    bool operator==(const RuleActionGroup&) const = default;
};

std::vector<RuleActionGroup> ruleActionGroups(AppLanguage::Resolved language);

} // namespace quorvel
