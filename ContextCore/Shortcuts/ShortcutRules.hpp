#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"

namespace quorvel {

// The verdict on a combination the user records for an action.
struct ShortcutJudgment {
    enum class Kind {
        inUse, // another action of the same scope has it
        missingModifier, // no control, option or command
        reserved, // a combination that is never accepted
        accepted,
    };

    Kind kind = Kind::accepted;
    std::optional<ShortcutAction> action; // the action using it, for inUse

    static ShortcutJudgment inUse(ShortcutAction action) { return { Kind::inUse, action }; }

    friend bool operator==(const ShortcutJudgment&, const ShortcutJudgment&) = default;
};

// The rules of shortcuts: the effective table from the stored texts, and the judgment of a newly
// recorded combination. The context monitor's hot key is system-wide and clashes with every
// action; the four monitor-window actions clash only among themselves, and the main app's actions
// likewise.
namespace ShortcutRules {

// The 14 combinations that are never accepted (⌘Q, ⌘H, ⌥⌘H, ⌘M, ⌘W, ⌘, …).
const std::array<GlobalShortcut, 14>& reserved();

bool sharesScope(ShortcutAction first, ShortcutAction second);

// The shortcut of a stored text: the default without a text, none for "", the parsed shortcut
// for a text "keyCode,modifiers" with a required modifier, and the default for any other text.
std::optional<GlobalShortcut> shortcut(std::optional<std::string_view> stored, GlobalShortcut fallback);

// The effective table from the stored texts (the reader gives an action's text, or nothing):
// a stored shortcut always holds; an action with nothing stored keeps its default unless a
// stored shortcut of its scope took it; a cleared action has none.
std::map<ShortcutAction, GlobalShortcut> shortcuts(
    const std::function<std::optional<std::string>(ShortcutAction)>& stored);

ShortcutJudgment judge(std::uint32_t keyCode, GlobalShortcut::Modifiers modifiers, ShortcutAction action,
    const std::map<ShortcutAction, GlobalShortcut>& current);

// Every action holds exactly its default.
bool isDefault(const std::map<ShortcutAction, GlobalShortcut>& current);

} // namespace ShortcutRules

} // namespace quorvel
