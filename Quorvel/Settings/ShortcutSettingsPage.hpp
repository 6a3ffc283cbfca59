#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Settings/ShortcutRecording.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The shortcuts page of the settings window: every action in its section with its title and its
// recorder (the button showing the shortcut or recording a new one, and the line beside it), and
// the button that gives every action its default back. The recorder writes at once; the rows
// follow the live shortcut table. The context monitor's row also says when the helper could not
// take the hot key, read afresh from the settings on each "HelperStateDidChange". Main thread
// only.
class ShortcutSettingsPage {
public:
    static constexpr std::string_view registrationFailedKey = "helperHotKeyRegistrationFailed";
    static constexpr std::string_view helperStateDidChangeNotification = "HelperStateDidChange";

    struct Sources {
        ShortcutRecording::Sources recording;
        std::shared_ptr<NotificationCenter> center; // where the helper's state changes are posted again
        std::function<void(UsageEvent::Control)> trackClick;
        std::function<AppLanguage::Resolved()> language;
    };

    struct Row {
        ShortcutAction action;
        std::string title;
        std::string buttonTitle; // the shortcut, "none", or the request to press keys while recording
        std::optional<std::string> notice; // the line before the button
        bool isRecording = false;
    };

    struct Section {
        ShortcutSection section;
        std::string header;
        std::vector<Row> rows;
    };

    explicit ShortcutSettingsPage(Sources sources);
    ~ShortcutSettingsPage();
    ShortcutSettingsPage(const ShortcutSettingsPage&) = delete;
    ShortcutSettingsPage& operator=(const ShortcutSettingsPage&) = delete;

    std::vector<Section> sections() const;
    Row row(ShortcutAction action) const;

    // The row's button: ends its recording, or records the click and starts recording the action.
    void clickRecorder(ShortcutAction action);
    // The page went away or another window took the focus: the recording ends.
    void endRecording() { recording_.stop(); }

    // Enabled unless every action holds its default.
    bool canRestoreDefaults() const;
    // Ends any recording, then removes every stored shortcut.
    void restoreDefaults();

    bool registrationFailed() const { return registrationFailed_; }
    ShortcutRecording& recording() { return recording_; }
    std::string text(std::string_view key) const;

    // Told whenever a row, the restore button or the failure line may show differently.
    ChangeCallbacks& onChange() { return onChange_; }

private:
    bool readRegistrationFailed() const;

    Sources sources_;
    ShortcutRecording recording_;
    bool registrationFailed_;
    NotificationObserver helperObserver_;
    ChangeCallbacks::Id recordingSubscription_;
    ChangeCallbacks::Id storeSubscription_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
