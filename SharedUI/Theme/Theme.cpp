#include "SharedUI/Theme/Theme.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace Themes {

Theme current(const UserDefaults& standard)
{
    const auto text = standard.string(settingsKey);
    return text ? fromRawValue<Theme>(*text).value_or(Theme::system) : Theme::system;
}

std::string title(Theme theme, AppLanguage::Resolved language)
{
    switch (theme) {
    case Theme::system:
        return localizedString("themeSystem", language);
    case Theme::light:
        return localizedString("themeLight", language);
    case Theme::dark:
        return localizedString("themeDark", language);
    }
    return {};
}

Appearance appearance(Theme theme, std::optional<SystemColorScheme> desktop)
{
    switch (theme) {
    case Theme::light:
        return Appearance::light;
    case Theme::dark:
        return Appearance::dark;
    case Theme::system:
        break;
    }
    return desktop == SystemColorScheme::preferDark ? Appearance::dark : Appearance::light;
}

} // namespace Themes

} // namespace quorvel
