#include "ContextCore/Shortcuts/ShortcutRules.hpp"

#include <algorithm>
#include <charconv>
#include <variant>

namespace quorvel::ShortcutRules {

namespace {

using Modifiers = GlobalShortcut::Modifiers;

constexpr std::int64_t command = Modifiers::command;

template <class Number> std::optional<Number> decimal(std::string_view text)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

enum class Scope { everything, monitorWindow, mainApp };

Scope scope(ShortcutAction action)
{
    if (action == ShortcutAction::contextMonitor)
        return Scope::everything;
    return section(action) == ShortcutSection::monitor ? Scope::monitorWindow : Scope::mainApp;
}

struct Cleared { };
using Note = std::variant<Cleared, GlobalShortcut>;

} // namespace

const std::array<GlobalShortcut, 14>& reserved()
{
    static const std::array<GlobalShortcut, 14> combinations { {
        { 12, { command } }, // ⌘Q
        { 4, { command } }, // ⌘H
        { 4, { Modifiers::option | command } }, // ⌥⌘H
        { 46, { command } }, // ⌘M
        { 13, { command } }, // ⌘W
        { 43, { command } }, // ⌘,
        { 6, { command } }, // ⌘Z
        { 6, { Modifiers::shift | command } }, // ⇧⌘Z
        { 7, { command } }, // ⌘X
        { 8, { command } }, // ⌘C
        { 9, { command } }, // ⌘V
        { 0, { command } }, // ⌘A
        { 36, { command } }, // ⌘↩
        { 3, { Modifiers::control | command } }, // ⌃⌘F
    } };
    return combinations;
}

bool sharesScope(ShortcutAction first, ShortcutAction second)
{
    const Scope a = scope(first);
    const Scope b = scope(second);
    return a == Scope::everything || b == Scope::everything || a == b;
}

std::optional<GlobalShortcut> shortcut(std::optional<std::string_view> stored, GlobalShortcut fallback)
{
    if (!stored)
        return fallback;
    if (stored->empty())
        return std::nullopt;
    const std::size_t comma = stored->find(',');
    if (comma == std::string_view::npos || stored->find(',', comma + 1) != std::string_view::npos)
        return fallback;
    const auto keyCode = decimal<std::uint32_t>(stored->substr(0, comma));
    const auto modifiers = decimal<std::int64_t>(stored->substr(comma + 1));
    if (!keyCode || !modifiers)
        return fallback;
    const GlobalShortcut parsed { *keyCode, { *modifiers } };
    return parsed.hasRequiredModifier() ? parsed : fallback;
}

std::map<ShortcutAction, GlobalShortcut> shortcuts(
    const std::function<std::optional<std::string>(ShortcutAction)>& stored)
{
    std::map<ShortcutAction, Note> notes;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        const auto text = stored(action);
        if (!text)
            continue;
        if (const auto chosen = shortcut(*text, defaultShortcut(action)))
            notes.emplace(action, *chosen);
        else
            notes.emplace(action, Cleared {});
    }

    std::map<ShortcutAction, GlobalShortcut> table;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        if (const auto note = notes.find(action); note != notes.end()) {
            if (const auto* chosen = std::get_if<GlobalShortcut>(&note->second))
                table.emplace(action, *chosen);
            continue;
        }
        const GlobalShortcut fallback = defaultShortcut(action);
        const bool taken = std::any_of(notes.begin(), notes.end(), [&](const auto& entry) {
            const auto* chosen = std::get_if<GlobalShortcut>(&entry.second);
            return chosen && *chosen == fallback && sharesScope(entry.first, action);
        });
        if (!taken)
            table.emplace(action, fallback);
    }
    return table;
}

ShortcutJudgment judge(std::uint32_t keyCode, GlobalShortcut::Modifiers modifiers, ShortcutAction action,
    const std::map<ShortcutAction, GlobalShortcut>& current)
{
    const GlobalShortcut combination { keyCode, modifiers };
    if (!combination.hasRequiredModifier())
        return { ShortcutJudgment::Kind::missingModifier };
    const auto& combinations = reserved();
    if (std::find(combinations.begin(), combinations.end(), combination) != combinations.end())
        return { ShortcutJudgment::Kind::reserved };
    for (const ShortcutAction other : allCases<ShortcutAction>()) {
        if (other == action || !sharesScope(other, action))
            continue;
        if (const auto entry = current.find(other); entry != current.end() && entry->second == combination)
            return ShortcutJudgment::inUse(other);
    }
    return { ShortcutJudgment::Kind::accepted };
}

bool isDefault(const std::map<ShortcutAction, GlobalShortcut>& current)
{
    const auto actions = allCases<ShortcutAction>();
    return std::all_of(actions.begin(), actions.end(), [&](ShortcutAction action) {
        const auto entry = current.find(action);
        return entry != current.end() && entry->second == defaultShortcut(action);
    });
}

} // namespace quorvel::ShortcutRules
