#pragma once

#include <functional>
#include <memory>

#include "Quorvel/Settings/ShortcutRecording.hpp"

class QKeyEvent;

namespace quorvel {

class KeyboardLevels;

// The shortcut recorder's key monitor: an event filter on the whole application that takes every
// key press and shortcut override of every window of the app, so that no menu shortcut or widget
// sees the key, and hands each press (not the modifier keys' own) to the recording. Removed when
// destroyed, also from inside its own handler.
class ShortcutKeyFilter final : public ShortcutRecording::Monitor {
public:
    // Installs filters that read the pressed key's unshifted symbol from `levels`; without levels
    // (no X display), from the key Qt reports.
    static ShortcutRecording::MonitorInstaller installer(std::function<std::shared_ptr<KeyboardLevels>()> levels);
    // The installer for the app's display.
    static ShortcutRecording::MonitorInstaller forDisplay();

    ShortcutKeyFilter(std::shared_ptr<KeyboardLevels> levels, std::function<void(const ShortcutRecording::KeyPress&)> handler);
    ~ShortcutKeyFilter() override;
    ShortcutKeyFilter(const ShortcutKeyFilter&) = delete;
    ShortcutKeyFilter& operator=(const ShortcutKeyFilter&) = delete;

    // The press as shortcuts store it; none for a modifier key pressed alone.
    static std::optional<ShortcutRecording::KeyPress> keyPress(const QKeyEvent& event, KeyboardLevels* levels);

private:
    class Filter;
    Filter* filter_; // deleted later, since the handler may remove the filter while it runs
};

} // namespace quorvel
