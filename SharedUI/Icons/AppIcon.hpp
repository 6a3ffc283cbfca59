#pragma once

#include <filesystem>
#include <string_view>

#include <QIcon>

namespace quorvel {

// The app's own icon as windows carry it: the pictures of an icon theme's "<size>x<size>/apps"
// folders at the sizes a window manager and a task bar draw a window's icon at, each drawn for
// its size. Null when the theme has none of them.
//
//     QApplication::setWindowIcon(AppIcon::load(identity.iconTheme(), AppIdentity::iconName));
namespace AppIcon {

inline constexpr int sizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };

QIcon load(const std::filesystem::path& theme, std::string_view name);

} // namespace AppIcon

} // namespace quorvel
