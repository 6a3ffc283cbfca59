#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QKeySequence>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class UserDefaults;

// The live table of the user's shortcuts, which menus and help texts read. It follows every change
// of the settings and tells its listeners only when the table really changed. Main thread only.
class ShortcutStore {
public:
    struct Sources {
        std::shared_ptr<const UserDefaults> defaults; // where the shortcuts are stored
        std::shared_ptr<NotificationCenter> center; // where settings changes are announced
    };

    // The program's store over the standard settings, made on first use.
    static ShortcutStore& shared();

    // Reads the table and starts following the settings.
    explicit ShortcutStore(Sources sources);
    ShortcutStore(const ShortcutStore&) = delete; // its observer holds it by address
    ShortcutStore& operator=(const ShortcutStore&) = delete;

    const std::map<ShortcutAction, GlobalShortcut>& shortcuts() const { return shortcuts_; }
    // Replaces the table (the settings page, right after it saved one); listeners hear only of a
    // different table.
    void setShortcuts(std::map<ShortcutAction, GlobalShortcut> shortcuts);
    // Reads the table from the settings again.
    void reload();

    // The menu shortcut of the action; none when it has none or its key has no menu equivalent.
    std::optional<QKeySequence> keyboardShortcut(ShortcutAction action) const;
    // `text` with a space and the shortcut's display text before its first line break (at its end
    // without one); `text` unchanged without an action or a shortcut for it.
    std::string textWithShortcut(const std::string& text, std::optional<ShortcutAction> action) const;

    // Listening changes nothing of the table: readers that hold the store as const listen too.
    ChangeCallbacks& onChange() const { return onChange_; }

private:
    Sources sources_;
    std::map<ShortcutAction, GlobalShortcut> shortcuts_;
    NotificationObserver observer_;
    mutable ChangeCallbacks onChange_;
};

} // namespace quorvel
