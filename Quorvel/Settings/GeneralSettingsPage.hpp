#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Theme/Theme.hpp"

namespace quorvel {

class UserDefaults;

// The general page of the settings window: the theme, the app language, when the main window
// returns to today after an absence, and whether usage analytics and error reports are sent.
// Every choice is written to the app's settings at once and read back from them at each call;
// the app's theme follower and language observation pick the changes up from there.
class GeneralSettingsPage {
public:
    struct Keys {
        static constexpr std::string_view returnToTodayMinutes = "returnToTodayMinutes";
        static constexpr std::string_view sendsUsage = "usageReportingEnabled";
        static constexpr std::string_view usageOffCount = "usageReportingOffCount";
        static constexpr std::string_view sendsErrorReports = "errorReportingEnabled";
        static constexpr std::string_view errorReportsOffCount = "errorReportingOffCount";
        static constexpr std::string_view systemLanguages = "AppleLanguages";
    };

    static constexpr std::array<int, 6> returnToTodayChoices { 0, 15, 30, 60, 120, 240 };
    static constexpr int defaultReturnToToday = 60;

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::function<std::vector<std::string>()> preferredLanguages; // the system's, most preferred first
        std::function<void(UsageEvent::Control)> trackClick;
    };

    template <class T> struct Option {
        T value;
        std::string title;
    };

    explicit GeneralSettingsPage(Sources sources);

    Theme theme() const;
    // A theme tile's click: recorded, then the theme stored.
    void selectTheme(Theme theme);

    AppLanguage language() const;
    // Stores the choice and the system language list the app starts with: ["en"], ["ko"], or
    // none for the system's.
    void chooseLanguage(AppLanguage language);
    // The options in the language the texts are shown in.
    std::vector<Option<AppLanguage>> languageOptions() const;

    // The stored minutes when they are one of the choices, else 60.
    int returnToTodayMinutes() const;
    void chooseReturnToToday(int minutes);
    std::vector<Option<int>> returnToTodayOptions() const;

    bool sendsUsage() const;
    bool sendsErrorReports() const;
    // Turning one off counts the switch-off; turning it on counts nothing.
    void setSendsUsage(bool on);
    void setSendsErrorReports(bool on);

    // The language the page's texts are shown in, resolved at each call.
    AppLanguage::Resolved shownLanguage() const;
    std::string text(std::string_view key) const;

private:
    bool isOn(std::string_view key) const;
    void setReporting(std::string_view key, std::string_view offCountKey, bool on);

    Sources sources_;
};

} // namespace quorvel
