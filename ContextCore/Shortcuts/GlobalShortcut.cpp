#include "ContextCore/Shortcuts/GlobalShortcut.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace quorvel {

const GlobalShortcut GlobalShortcut::contextMonitorDefault { 3,
    { Modifiers::control | Modifiers::option | Modifiers::command } };

std::string GlobalShortcut::Modifiers::symbolText() const
{
    static constexpr std::array<std::pair<std::int64_t, std::string_view>, 4> symbols { {
        { control, "⌃" },
        { option, "⌥" },
        { shift, "⇧" },
        { command, "⌘" },
    } };
    std::string text;
    for (const auto& [bit, symbol] : symbols) {
        if (contains(bit))
            text += symbol;
    }
    return text;
}

bool GlobalShortcut::hasRequiredModifier() const
{
    return (modifiers.rawValue & (Modifiers::control | Modifiers::option | Modifiers::command)) != 0;
}

std::string GlobalShortcut::text(const std::optional<GlobalShortcut>& shortcut)
{
    if (!shortcut)
        return {};
    return std::to_string(shortcut->keyCode) + "," + std::to_string(shortcut->modifiers.rawValue);
}

} // namespace quorvel
