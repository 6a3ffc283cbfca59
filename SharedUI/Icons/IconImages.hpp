#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QIcon>
#include <QImage>

#include "Foundation/Bytes.hpp"
#include "Platform/Desktop/IconTheme.hpp"

namespace quorvel {

// The pictures of app and site icons, each resolved once per process and kept: app icons from
// the apps' desktop entries, reduced to 64 px from a size of at least 128 px, and site icons from
// the bytes the store holds. Main thread only.
class IconImages {
public:
    IconImages() = delete;

    static constexpr int side = 64;
    static constexpr int smallestSource = 128;

    // The "Icon" of an app's desktop entry (a theme icon name or an absolute path); none for an
    // app id that no installed app has. The programs set it from the desktop entries.
    using AppIconName = std::function<std::optional<std::string>(const std::string& bundleID)>;
    static void setAppIconName(AppIconName lookup);
    // Sets the lookup to the desktop entries of the environment (DesktopApps) and the icon files
    // of the desktop's icon theme (Qt's theme name; "hicolor" when there is none), both read at
    // the first lookup. The programs call it at launch.
    static void useDesktopEntries();
    // The desktop's icon theme: Qt's theme name, "hicolor" when there is none.
    static IconTheme desktopTheme();

    // Never null: an app that is not installed gets the generic application icon.
    static QImage appIcon(const std::string& bundleID);
    // The cached picture of a host, or the one decoded from `data`; none while it has no readable
    // picture (then nothing is cached, and the next lookup with data tries again).
    static std::optional<QImage> siteIcon(std::int64_t hostID, const std::optional<Bytes>& data);

    // The smallest of the icon's sizes of at least 128 px, drawn into 64 × 64; the icon at its
    // largest size when it has none that large. Null for an icon without pictures.
    static QImage reduced(const QIcon& icon);
};

} // namespace quorvel
