#include "ContextStorage/AppLanguageObservation.hpp"

#include <algorithm>
#include <cstdlib>

#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

// "C" and "POSIX" name no language.
bool namesLanguage(std::string_view identifier)
{
    return !identifier.empty() && identifier != "C" && identifier != "POSIX" && identifier.substr(0, 2) != "C.";
}

} // namespace

std::shared_ptr<AppLanguageObservation> AppLanguageObservation::make(
    std::shared_ptr<UserDefaults> defaults, std::shared_ptr<NotificationCenter> center)
{
    std::shared_ptr<AppLanguageObservation> observation(
        new AppLanguageObservation(std::move(defaults), std::move(center)));
    observation->observer_ = observation->center_->addObserver(
        UserDefaults::didChangeNotification, std::nullopt, [weak = std::weak_ptr(observation)](const Notification&) {
            if (const auto observation = weak.lock())
                observation->settingsChanged();
        });
    return observation;
}

AppLanguageObservation& AppLanguageObservation::shared()
{
    static const std::shared_ptr<AppLanguageObservation> observation
        = make(UserDefaults::standard(), NotificationCenter::shared());
    return *observation;
}

AppLanguageObservation::AppLanguageObservation(
    std::shared_ptr<UserDefaults> defaults, std::shared_ptr<NotificationCenter> center)
    : defaults_(std::move(defaults))
    , center_(std::move(center))
    , lastSeen_(appLanguage(*defaults_))
{
}

AppLanguage AppLanguageObservation::language() const
{
    return appLanguage(*defaults_);
}

void AppLanguageObservation::settingsChanged()
{
    const AppLanguage now = language();
    AppLanguage before = now;
    {
        const std::lock_guard lock(mutex_);
        before = lastSeen_;
        lastSeen_ = now;
    }
    if (before != now)
        center_->post(didChangeNotification);
}

AppLanguage appLanguage(const UserDefaults& defaults)
{
    const auto stored = defaults.string(AppLanguage::defaultsKey);
    if (!stored)
        return AppLanguage::fromSetting(std::nullopt);
    return AppLanguage::fromSetting(*stored);
}

AppLanguage currentAppLanguage()
{
    return AppLanguageObservation::shared().language();
}

AppLanguage::Resolved currentResolvedLanguage()
{
    return currentAppLanguage().resolved(systemPreferredLanguages());
}

std::string_view currentLocaleIdentifier()
{
    return localeIdentifier(currentResolvedLanguage());
}

std::string regionalLocaleIdentifier(AppLanguage::Resolved language, std::string_view userLocale)
{
    std::string identifier(rawValue(language));
    // "ll[_Ssss][_RR][.charset][@modifier]": the region is the piece of two capitals or three digits.
    const std::string_view name = userLocale.substr(0, userLocale.find_first_of(".@"));
    std::size_t start = name.find_first_of("_-");
    while (start != std::string_view::npos) {
        const std::size_t end = name.find_first_of("_-", start + 1);
        const std::string_view piece = name.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        const bool isRegion = (piece.size() == 2 && std::all_of(piece.begin(), piece.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        })) || (piece.size() == 3 && std::all_of(piece.begin(), piece.end(), [](char c) {
            return c >= '0' && c <= '9';
        }));
        if (isRegion)
            return identifier + "_" + std::string(piece);
        start = end;
    }
    return identifier;
}

std::string regionalLocaleIdentifier(AppLanguage::Resolved language)
{
    for (const char* name : { "LC_ALL", "LC_TIME", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return regionalLocaleIdentifier(language, value);
    }
    return regionalLocaleIdentifier(language, "");
}

const std::vector<std::string>& systemPreferredLanguages()
{
    static const std::vector<std::string> languages
        = preferredLanguages([](const char* name) -> std::optional<std::string> {
              if (const char* value = std::getenv(name))
                  return std::string(value);
              return std::nullopt;
          });
    return languages;
}

std::vector<std::string> preferredLanguages(const std::function<std::optional<std::string>(const char*)>& environment)
{
    std::vector<std::string> languages;
    if (const auto list = environment("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view piece = rest.substr(0, colon);
            if (namesLanguage(piece))
                languages.emplace_back(piece);
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    if (!languages.empty())
        return languages;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const auto value = environment(name);
        if (value && !value->empty()) {
            if (namesLanguage(*value))
                languages.push_back(*value);
            break; // the first one set decides, as for the C library
        }
    }
    return languages;
}

} // namespace quorvel
