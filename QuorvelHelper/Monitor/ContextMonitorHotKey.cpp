#include "QuorvelHelper/Monitor/ContextMonitorHotKey.hpp"

#include "ContextStorage/ContextSettings.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Shortcuts/ShortcutKeys.hpp"

namespace quorvel {

ContextMonitorHotKey::ContextMonitorHotKey(Sources sources)
    : sources_(std::move(sources))
{
}

std::optional<HotKeyCombination> ContextMonitorHotKey::combination(const GlobalShortcut& shortcut)
{
    const auto sym = ShortcutKeys::keysym(shortcut.keyCode);
    if (!sym)
        return std::nullopt;
    using Modifiers = GlobalShortcut::Modifiers;
    return HotKeyCombination { .keysym = *sym,
        .control = shortcut.modifiers.contains(Modifiers::command),
        .alt = shortcut.modifiers.contains(Modifiers::option),
        .shift = shortcut.modifiers.contains(Modifiers::shift),
        .super = shortcut.modifiers.contains(Modifiers::control) };
}

void ContextMonitorHotKey::registerHotKey()
{
    if (isGrabbed_ && sources_.hotKey)
        sources_.hotKey->release();
    isGrabbed_ = false;
    isSuspended_ = false;
    registered_ = ContextSettings::monitorShortcut(*sources_.standard);

    bool failed = false;
    if (registered_) {
        const auto wanted = combination(*registered_);
        isGrabbed_ = wanted && sources_.hotKey && sources_.hotKey->grab(*wanted);
        failed = !isGrabbed_;
    }
    if (sources_.standard->boolean(registrationFailedKey) == failed)
        return;
    sources_.standard->set(registrationFailedKey, failed);
    if (sources_.stateChanged)
        sources_.stateChanged();
}

void ContextMonitorHotKey::suspend()
{
    if (isGrabbed_ && sources_.hotKey)
        sources_.hotKey->release();
    isGrabbed_ = false;
    isSuspended_ = true;
}

void ContextMonitorHotKey::pressed() const
{
    if (sources_.isOnboardingComplete && sources_.isOnboardingComplete() && sources_.toggleMonitor)
        sources_.toggleMonitor();
}

bool ContextMonitorHotKey::savedShortcutDiffers() const
{
    return ContextSettings::monitorShortcut(*sources_.standard) != registered_;
}

} // namespace quorvel
