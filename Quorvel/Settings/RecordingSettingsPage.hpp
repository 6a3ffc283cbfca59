#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

class UserDefaults;

// The recording page of the settings window: whether the helper records, how often it takes a
// screenshot, and whether quitting the helper from its menu asks first (the login-item rows are
// LoginItemRows). Every control writes its setting at once and reads it afresh at each call.
// Each time "recordingEnabled" turns true while the page is shown, by the toggle or any other
// writer, the page seeds the blocked apps, asks the helper for its permissions and registers the
// login item once. Main thread only.
class RecordingSettingsPage {
public:
    struct Keys {
        static constexpr std::string_view recordingEnabled = "recordingEnabled";
        static constexpr std::string_view captureInterval = "captureIntervalSeconds";
        static constexpr std::string_view skipsQuitConfirmation = "skipsQuitConfirmation"; // in the shared suite
    };

    static constexpr std::array<int, 5> intervalChoices { 5, 10, 20, 30, 60 };
    static constexpr int defaultInterval = 10;

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<UserDefaults> shared; // the helper's domain; none when it cannot be opened
        std::function<void()> seedBlockedApps;
        std::function<void()> requestPermissions; // the relay command to the helper
        std::function<void()> autoRegisterLoginItem;
        std::function<AppLanguage::Resolved()> language;
    };

    struct Option {
        int seconds;
        std::string title;
    };

    explicit RecordingSettingsPage(Sources sources);

    bool isEnabled() const;
    void setEnabled(bool on);

    // The stored interval when it is one of the choices, else 10; the stored value stays.
    int shownInterval() const;
    void chooseInterval(int seconds);
    std::vector<Option> intervalOptions() const;
    // "1 min" for 60 and above (whole minutes), "5 s" below.
    static std::string intervalTitle(int seconds, AppLanguage::Resolved language);

    // The quit-confirmation toggle: on while the helper asks before quitting.
    bool confirmsQuit() const;
    void setConfirmsQuit(bool on);

    // The page came on screen: the value of "recordingEnabled" found now starts nothing.
    void pageShown();
    // The settings changed while the page is shown: runs recordingDidTurnOn() when
    // "recordingEnabled" went from off to on since the last look.
    void settingsChanged();
    // Seeds the blocked apps, asks the helper for its permissions, registers the login item once.
    void recordingDidTurnOn();

    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return sources_.language(); }

private:
    Sources sources_;
    bool lastSeenEnabled_;
};

} // namespace quorvel
