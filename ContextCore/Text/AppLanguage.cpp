#include "ContextCore/Text/AppLanguage.hpp"

#include "ContextCore/Text/LocalizedStrings.hpp"

namespace quorvel {
namespace {

// The language code of an identifier: "en-GB", "en_US.UTF-8" and "en" all give "en".
std::string languageCode(std::string_view identifier)
{
    std::string code(identifier.substr(0, identifier.find_first_of("-_.@")));
    for (char& character : code) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return code;
}

} // namespace

std::optional<AppLanguage> AppLanguage::fromRawValue(std::string_view raw)
{
    for (const AppLanguage language : allCases()) {
        if (language.rawValue() == raw)
            return language;
    }
    return std::nullopt;
}

AppLanguage AppLanguage::fromSetting(std::optional<std::string_view> stored)
{
    if (stored == "en")
        return english;
    if (stored == "ko")
        return korean;
    return system;
}

AppLanguage::Resolved AppLanguage::resolve(std::span<const std::string> preferredLanguages)
{
    for (const auto& identifier : preferredLanguages) {
        const auto code = languageCode(identifier);
        if (code == "en")
            return Resolved::english;
        if (code == "ko")
            return Resolved::korean;
    }
    return Resolved::english;
}

AppLanguage::Resolved AppLanguage::resolved(std::span<const std::string> preferredLanguages) const
{
    switch (value_) {
    case english:
        return Resolved::english;
    case korean:
        return Resolved::korean;
    case system:
        break;
    }
    return resolve(preferredLanguages);
}

std::string AppLanguage::pickerTitle(Resolved shownIn, std::span<const std::string> preferredLanguages) const
{
    switch (value_) {
    case english:
        return std::string(displayName(Resolved::english));
    case korean:
        return std::string(displayName(Resolved::korean));
    case system:
        break;
    }
    const std::string systemLanguage(displayName(resolve(preferredLanguages)));
    return localizedString(localized::appLanguageSystem(systemLanguage), shownIn);
}

std::string_view localeIdentifier(AppLanguage::Resolved language)
{
    return language == AppLanguage::Resolved::korean ? "ko_KR" : "en_US";
}

std::string_view displayName(AppLanguage::Resolved language)
{
    return language == AppLanguage::Resolved::korean ? "한국어" : "English";
}

bool periodBeforeHour(AppLanguage::Resolved language)
{
    // The hour patterns of the two fixed locales: "h a" for en_US, "a h시" for ko_KR.
    return language == AppLanguage::Resolved::korean;
}

} // namespace quorvel
