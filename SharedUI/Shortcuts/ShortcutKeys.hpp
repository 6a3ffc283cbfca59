#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QKeySequence>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"

namespace quorvel {

// The keys a shortcut may use, by the stored key code (the ANSI layout numbering of
// GlobalShortcut), with the Qt key a menu item binds and the name shown in help texts. Stored
// modifiers map to Qt's as command -> Ctrl, option -> Alt, control -> Meta, shift -> Shift.
namespace ShortcutKeys {

struct Key {
    int equivalent = 0; // a Qt::Key
    std::string name;

    friend bool operator==(const Key&, const Key&) = default;
};

// 80 keys: 13 named keys, the 47 character keys of the main block and F1 to F20.
const std::map<std::uint32_t, Key>& keys();
bool isSupported(std::uint32_t keyCode);

// The menu shortcut of a combination; none for a key outside the table.
std::optional<QKeySequence> keyboardShortcut(std::uint32_t keyCode, GlobalShortcut::Modifiers modifiers);
// The combination as the desktop names it ("Ctrl+Shift+A", "Meta+Alt+F5").
std::string displayText(std::uint32_t keyCode, GlobalShortcut::Modifiers modifiers);
// The X keysym of a key of the table, the key's unshifted symbol ("a" as 0x61, Return as 0xff0d);
// none for a key outside it.
std::optional<std::uint32_t> keysym(std::uint32_t keyCode);
// The key of the table with this unshifted keysym (the table read backwards), 53 for Escape; none
// for any other keysym (keypad, media keys, shifted symbols).
std::optional<std::uint32_t> keyCode(std::uint32_t keysym);

// The name of a key outside the table: "Esc" for escape, "?" for the others (their printed
// character depends on a keyboard layout this table does not know).
std::string layoutKeyName(std::uint32_t keyCode);

} // namespace ShortcutKeys

} // namespace quorvel
