#pragma once

#include <vector>

#include "SharedUI/Menus/MenuItem.hpp"

class QMenu;

namespace quorvel {

class ShortcutStore;

// Fills a Qt menu from MenuItem values: buttons and toggles become actions (checkable for a
// toggle), submenus submenus, dividers separators. Titles are taken literally ("&" is doubled, so
// no title from data makes a mnemonic); symbols come from SymbolIcons in the menu's text colour
// or the project's colour; shortcuts are the user's, from `shortcuts` (none without it).
// Choosing an entry runs its action. A destructive entry is written, and its symbol drawn, in the
// destructive colour (DestructiveMenuItems).
namespace MenuBuilder {

void fill(QMenu& menu, const std::vector<MenuItem>& items, const ShortcutStore* shortcuts);

} // namespace MenuBuilder

} // namespace quorvel
