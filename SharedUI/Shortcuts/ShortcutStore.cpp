#include "SharedUI/Shortcuts/ShortcutStore.hpp"

#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Shortcuts/ShortcutKeys.hpp"

namespace quorvel {

ShortcutStore& ShortcutStore::shared()
{
    static ShortcutStore store({ UserDefaults::standard(), NotificationCenter::shared() });
    return store;
}

ShortcutStore::ShortcutStore(Sources sources)
    : sources_(std::move(sources))
    , shortcuts_(ContextSettings::shortcuts(*sources_.defaults))
{
    observer_ = sources_.center->addObserver(
        UserDefaults::didChangeNotification, MainExecutor::get(), [this](const Notification&) { reload(); });
}

void ShortcutStore::setShortcuts(std::map<ShortcutAction, GlobalShortcut> shortcuts)
{
    if (shortcuts == shortcuts_)
        return;
    shortcuts_ = std::move(shortcuts);
    onChange_.notify();
}

void ShortcutStore::reload()
{
    setShortcuts(ContextSettings::shortcuts(*sources_.defaults));
}

std::optional<QKeySequence> ShortcutStore::keyboardShortcut(ShortcutAction action) const
{
    const auto shortcut = shortcuts_.find(action);
    if (shortcut == shortcuts_.end())
        return std::nullopt;
    return ShortcutKeys::keyboardShortcut(shortcut->second.keyCode, shortcut->second.modifiers);
}

std::string ShortcutStore::textWithShortcut(const std::string& text, std::optional<ShortcutAction> action) const
{
    if (!action)
        return text;
    const auto shortcut = shortcuts_.find(*action);
    if (shortcut == shortcuts_.end())
        return text;
    const std::string suffix = " " + ShortcutKeys::displayText(shortcut->second.keyCode, shortcut->second.modifiers);
    std::string result = text;
    result.insert(std::min(result.find('\n'), result.size()), suffix);
    return result;
}

} // namespace quorvel
