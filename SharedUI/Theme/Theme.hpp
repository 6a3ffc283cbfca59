#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/RawValue.hpp"
#include "Platform/Desktop/SystemColorScheme.hpp"

namespace quorvel {

class UserDefaults;

// The two looks every window can take.
enum class Appearance { light, dark };

// The user's choice of appearance, stored as "system", "light" or "dark" under "theme".
enum class Theme { system, light, dark };

constexpr auto rawValueTable(Theme)
{
    return std::to_array<RawValueCase<Theme>>({ { Theme::system, "system" }, { Theme::light, "light" }, { Theme::dark, "dark" } });
}

namespace Themes {

inline constexpr std::string_view settingsKey = "theme";
inline constexpr std::array<Theme, 3> all { Theme::system, Theme::light, Theme::dark };

// The stored choice, read at each call: exactly one of the three texts, else `system`.
Theme current(const UserDefaults& standard);
// The picker title ("themeSystem", "themeLight", "themeDark").
std::string title(Theme theme, AppLanguage::Resolved language);
// The look a theme gives: `system` follows the desktop (dark only when it prefers dark; light
// when there is no portal or no preference).
Appearance appearance(Theme theme, std::optional<SystemColorScheme> desktop);

} // namespace Themes

} // namespace quorvel
