#include "QuorvelHelper/Monitor/ContextMonitorHotKey.hpp"

#include <QtCore/qnamespace.h>

#include "ContextStorage/ContextSettings.hpp"
#include "Platform/UserDefaults.hpp"
#include "SharedUI/ShortcutKeys.hpp"

namespace quorvel {

namespace {

    // The X keysym of a key of the shortcut table, from its Qt key.
    std::optional<std::uint32_t> keysym(int qtKey)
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

ContextMonitorHotKey::ContextMonitorHotKey(Sources sources)
    : sources_(std::move(sources))
{
}

std::optional<HotKeyCombination> ContextMonitorHotKey::combination(const GlobalShortcut& shortcut)
{
    const auto& keys = ShortcutKeys::keys();
    const auto key = keys.find(shortcut.keyCode);
    if (key == keys.end())
        return std::nullopt;
    const auto sym = keysym(key->second.equivalent);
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
