#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ProjectColor.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"

namespace quorvel {

// One entry of a menu as the models build it, for MenuBuilder to turn into Qt actions: a
// button, a checkable toggle, a submenu or a divider. Titles are shown as they are (a title from
// data may hold "&"); the shortcut is the user's one for the action, if any.
struct MenuItem {
    enum class Kind { button, toggle, submenu, divider };

    Kind kind = Kind::button;
    std::string title;
    std::string symbol; // a name of the symbol table; empty for none
    std::optional<ProjectColor> symbolColor; // the symbol drawn in a project's colour
    std::optional<ShortcutAction> shortcut;
    bool isOn = false; // a toggle's check mark
    bool isDestructive = false;
    bool isEnabled = true;
    std::vector<MenuItem> items; // a submenu's entries
    std::function<void()> action;

    static MenuItem divider() { return { .kind = Kind::divider }; }
    static MenuItem submenu(std::string title, std::vector<MenuItem> items)
    {
        return { .kind = Kind::submenu, .title = std::move(title), .items = std::move(items) };
    }
};

} // namespace quorvel
