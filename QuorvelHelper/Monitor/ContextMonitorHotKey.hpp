#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"
#include "Platform/X11/GlobalHotKey.hpp"

namespace quorvel {

class UserDefaults;

// The context monitor's system-wide hot key: the shortcut saved in the settings (the default
// when none is saved), taken from the desktop at start-up and after each change, let go while the
// main app records a new shortcut. Whether the last attempt was refused is kept under
// "helperHotKeyRegistrationFailed", and the main app hears of each change of it. A press opens or
// closes the monitor once onboarding is complete. Confined to the main thread.
class ContextMonitorHotKey {
public:
    static constexpr const char* registrationFailedKey = "helperHotKeyRegistrationFailed";

    struct Sources {
        std::shared_ptr<GlobalHotKey> hotKey; // none without an X display: every attempt is refused
        std::shared_ptr<UserDefaults> standard; // the saved shortcut and the failure flag
        std::function<bool()> isOnboardingComplete;
        std::function<void()> toggleMonitor;
        std::function<void()> stateChanged; // tells the main app (helperStateChanged)
    };

    explicit ContextMonitorHotKey(Sources sources);

    // Takes the saved shortcut in place of the current one and publishes the outcome; ends a
    // suspension.
    void registerHotKey();
    // Lets the hot key go until the next registerHotKey().
    void suspend();
    // What the desktop's press of the hot key does.
    void pressed() const;

    bool isSuspended() const { return isSuspended_; }
    // The shortcut read at the last registration, kept when it was refused and while suspended.
    const std::optional<GlobalShortcut>& registered() const { return registered_; }
    // Whether the saved shortcut is another than the registered one (a reason to register again).
    bool savedShortcutDiffers() const;

    // The desktop's combination for a saved shortcut: command as Control, option as Alt, control
    // as Super, shift as Shift; none for a key outside the shortcut key table.
    static std::optional<HotKeyCombination> combination(const GlobalShortcut& shortcut);

private:
    Sources sources_;
    std::optional<GlobalShortcut> registered_;
    bool isGrabbed_ = false;
    bool isSuspended_ = false;
};

} // namespace quorvel
