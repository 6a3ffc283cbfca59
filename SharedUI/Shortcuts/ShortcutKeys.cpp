#include "SharedUI/Shortcuts/ShortcutKeys.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace quorvel {

namespace {

constexpr std::uint32_t escapeKeyCode = 53;

std::map<std::uint32_t, ShortcutKeys::Key> makeKeys()
{
    std::map<std::uint32_t, ShortcutKeys::Key> keys;
    const std::array<std::pair<std::uint32_t, ShortcutKeys::Key>, 13> special { {
        { 36, { Qt::Key_Return, "↩" } },
        { 48, { Qt::Key_Tab, "⇥" } },
        { 49, { Qt::Key_Space, "Space" } },
        { 51, { Qt::Key_Backspace, "⌫" } },
        { 117, { Qt::Key_Delete, "⌦" } },
        { 123, { Qt::Key_Left, "←" } },
        { 124, { Qt::Key_Right, "→" } },
        { 125, { Qt::Key_Down, "↓" } },
        { 126, { Qt::Key_Up, "↑" } },
        { 115, { Qt::Key_Home, "↖" } },
        { 119, { Qt::Key_End, "↘" } },
        { 116, { Qt::Key_PageUp, "⇞" } },
        { 121, { Qt::Key_PageDown, "⇟" } },
    } };
    keys.insert(special.begin(), special.end());

    // The unshifted US-layout character of each key of the main block. Qt's key for a Latin-1
    // character is the character's upper case.
    const std::array<std::pair<std::uint32_t, char>, 47> characters { {
        { 0, 'a' }, { 1, 's' }, { 2, 'd' }, { 3, 'f' }, { 4, 'h' }, { 5, 'g' }, { 6, 'z' }, { 7, 'x' },
        { 8, 'c' }, { 9, 'v' }, { 11, 'b' }, { 12, 'q' }, { 13, 'w' }, { 14, 'e' }, { 15, 'r' }, { 16, 'y' },
        { 17, 't' }, { 18, '1' }, { 19, '2' }, { 20, '3' }, { 21, '4' }, { 22, '6' }, { 23, '5' }, { 24, '=' },
        { 25, '9' }, { 26, '7' }, { 27, '-' }, { 28, '8' }, { 29, '0' }, { 30, ']' }, { 31, 'o' }, { 32, 'u' },
        { 33, '[' }, { 34, 'i' }, { 35, 'p' }, { 37, 'l' }, { 38, 'j' }, { 39, '\'' }, { 40, 'k' }, { 41, ';' },
        { 42, '\\' }, { 43, ',' }, { 44, '/' }, { 45, 'n' }, { 46, 'm' }, { 47, '.' }, { 50, '`' },
    } };
    for (const auto& [code, character] : characters) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        keys.emplace(code, ShortcutKeys::Key { upper, std::string(1, upper) });
    }

    const std::array<std::uint32_t, 20> functionKeyCodes { 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111,
        105, 107, 113, 106, 64, 79, 80, 90 };
    for (std::size_t index = 0; index < functionKeyCodes.size(); ++index) {
        keys.emplace(functionKeyCodes[index],
            ShortcutKeys::Key { Qt::Key_F1 + static_cast<int>(index), "F" + std::to_string(index + 1) });
    }
    return keys;
}

} // namespace

const std::map<std::uint32_t, ShortcutKeys::Key>& ShortcutKeys::keys()
{
    static const auto table = makeKeys();
    return table;
}

bool ShortcutKeys::isSupported(std::uint32_t keyCode)
{
    return keys().contains(keyCode);
}

namespace {

Qt::KeyboardModifiers qtModifiers(GlobalShortcut::Modifiers modifiers)
{
    using Modifiers = GlobalShortcut::Modifiers;
    Qt::KeyboardModifiers result;
    if (modifiers.contains(Modifiers::control))
        result |= Qt::MetaModifier;
    if (modifiers.contains(Modifiers::option))
        result |= Qt::AltModifier;
    if (modifiers.contains(Modifiers::shift))
        result |= Qt::ShiftModifier;
    if (modifiers.contains(Modifiers::command))
        result |= Qt::ControlModifier;
    return result;
}

} // namespace

std::optional<QKeySequence> ShortcutKeys::keyboardShortcut(std::uint32_t keyCode, GlobalShortcut::Modifiers modifiers)
{
    const auto key = keys().find(keyCode);
    if (key == keys().end())
        return std::nullopt;
    return QKeySequence(QKeyCombination(qtModifiers(modifiers), static_cast<Qt::Key>(key->second.equivalent)));
}

std::string ShortcutKeys::displayText(std::uint32_t keyCode, GlobalShortcut::Modifiers modifiers)
{
    // The desktop's own names, as the menus show them: "Ctrl+Shift+A". A key outside the table
    // keeps its placeholder after the modifiers' names.
    if (const auto shortcut = keyboardShortcut(keyCode, modifiers))
        return shortcut->toString(QKeySequence::NativeText).toStdString();
    const QString probe = QKeySequence(QKeyCombination(qtModifiers(modifiers), Qt::Key_A)).toString(QKeySequence::NativeText);
    return probe.chopped(1).toStdString() + layoutKeyName(keyCode);
}

namespace {

constexpr std::uint32_t escapeKeysym = 0xff1b;

// The X keysym of a Qt key of the table.
std::optional<std::uint32_t> keysymOfQtKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return 0xffbe + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
    // The printable keys of the main block are their Latin-1 character, letters in lower case.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) {
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return static_cast<std::uint32_t>(qtKey - Qt::Key_A + 'a');
        return static_cast<std::uint32_t>(qtKey);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> ShortcutKeys::keysym(std::uint32_t keyCode)
{
    const auto key = keys().find(keyCode);
    return key == keys().end() ? std::nullopt : keysymOfQtKey(key->second.equivalent);
}

std::optional<std::uint32_t> ShortcutKeys::keyCode(std::uint32_t keysym)
{
    if (keysym == escapeKeysym)
        return escapeKeyCode;
    for (const auto& [code, key] : keys())
        if (keysymOfQtKey(key.equivalent) == keysym)
            return code;
    return std::nullopt;
}

std::string ShortcutKeys::layoutKeyName(std::uint32_t keyCode)
{
    return keyCode == escapeKeyCode ? "Esc" : "?";
}

} // namespace quorvel
