#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ProcessRelay;
class ShortcutStore;
class UserDefaults;

// The recording of one action's shortcut on the shortcuts page, shared by all its rows (at most
// one action records at a time). While it records, the app's key monitor hands every key press
// to handle() and to no window, and the helper has let go of the context monitor's hot key:
// each start from idle sends suspendHotKey, each stop resumeHotKey, both at once. Main thread
// only.
class ShortcutRecording {
public:
    // Why the pressed combination was not taken.
    struct Notice {
        enum class Kind { inUse, reserved };

        Kind kind = Kind::reserved;
        std::optional<ShortcutAction> action; // the action holding it, for inUse

        static Notice inUse(ShortcutAction action) { return { Kind::inUse, action }; }
        static Notice reserved() { return { Kind::reserved, std::nullopt }; }

        friend bool operator==(const Notice&, const Notice&) = default;
    };

    // A key pressed while recording, as stored shortcuts number keys and modifiers.
    struct KeyPress {
        std::optional<std::uint32_t> keyCode; // none for a key without a stored code (keypad, media keys)
        GlobalShortcut::Modifiers modifiers;
    };

    // The installed key monitor; destroying it removes it.
    class Monitor {
    public:
        virtual ~Monitor() = default;
    };
    // Installs the app's key monitor, which hands every key press of every window of the app to
    // the handler and to nothing else.
    using MonitorInstaller = std::function<std::unique_ptr<Monitor>(std::function<void(const KeyPress&)> handler)>;

    struct Sources {
        std::shared_ptr<UserDefaults> standard; // where the shortcuts are written
        ShortcutStore* store; // the live table, judged against and assigned after each write
        std::shared_ptr<ProcessRelay> relay; // to the helper
        MonitorInstaller installMonitor;
    };

    static constexpr std::uint32_t deleteKeyCode = 51;
    static constexpr std::uint32_t forwardDeleteKeyCode = 117;
    static constexpr std::uint32_t escapeKeyCode = 53;

    explicit ShortcutRecording(Sources sources);
    // Ends a recording still going on.
    ~ShortcutRecording();
    ShortcutRecording(const ShortcutRecording&) = delete;
    ShortcutRecording& operator=(const ShortcutRecording&) = delete;

    // Records the action, in place of any other (which then simply stops showing as recorded).
    void start(ShortcutAction action);
    // One key press while recording: Delete or Forward Delete alone clears the action's shortcut,
    // Escape alone ends without a change, a supported key is judged and written when accepted;
    // a refusal shows as the notice and recording goes on.
    void handle(const KeyPress& press);
    // Ends the recording; nothing when none goes on.
    void stop();

    const std::optional<ShortcutAction>& action() const { return action_; }
    const std::optional<Notice>& notice() const { return notice_; }
    bool isMonitoring() const { return monitor_ != nullptr; }

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void save(const std::optional<GlobalShortcut>& shortcut);
    void setNotice(std::optional<Notice> notice);

    Sources sources_;
    std::optional<ShortcutAction> action_;
    std::optional<Notice> notice_;
    std::unique_ptr<Monitor> monitor_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
