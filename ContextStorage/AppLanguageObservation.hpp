#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class UserDefaults;

// The language the user chose for the app, read from the settings key "appLanguage", and the
// announcement of its changes: on every change of the settings it reads the choice again and,
// when the choice differs from the last one seen, posts didChangeNotification on its center
// (from the thread that reported the settings change).
class AppLanguageObservation : public std::enable_shared_from_this<AppLanguageObservation> {
public:
    static constexpr const char* didChangeNotification = "AppLanguageDidChange";

    static std::shared_ptr<AppLanguageObservation> make(
        std::shared_ptr<UserDefaults> defaults, std::shared_ptr<NotificationCenter> center);
    // Over the standard settings and the shared center, made on first use.
    static AppLanguageObservation& shared();

    // Read from the settings at every call.
    AppLanguage language() const;

private:
    AppLanguageObservation(std::shared_ptr<UserDefaults> defaults, std::shared_ptr<NotificationCenter> center);
    void settingsChanged();

    const std::shared_ptr<UserDefaults> defaults_;
    const std::shared_ptr<NotificationCenter> center_;
    NotificationObserver observer_;
    std::mutex mutex_;
    AppLanguage lastSeen_; // guarded by mutex_
};

// The choice under "appLanguage" of these settings.
AppLanguage appLanguage(const UserDefaults& defaults);

// The app language now, through the shared observation.
AppLanguage currentAppLanguage();
AppLanguage::Resolved currentResolvedLanguage();
// "en_US" or "ko_KR": the locale texts are looked up in.
std::string_view currentLocaleIdentifier();

// The user's own locale with its language replaced and its script dropped ("en_GB" for English
// and the locale "de_GB.UTF-8"): the region's formats in the app's language.
std::string regionalLocaleIdentifier(AppLanguage::Resolved language, std::string_view userLocale);
// The same for the locale of the environment (LC_ALL, LC_TIME, LANG).
std::string regionalLocaleIdentifier(AppLanguage::Resolved language);

// The user's preferred languages, most preferred first ("ko_KR", "en"): the colon-separated
// LANGUAGE list, else the first of LC_ALL, LC_MESSAGES and LANG that names a language. Read
// once per process.
const std::vector<std::string>& systemPreferredLanguages();
// The same from a given environment.
std::vector<std::string> preferredLanguages(const std::function<std::optional<std::string>(const char*)>& environment);

} // namespace quorvel
