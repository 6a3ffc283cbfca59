#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QImage>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Desktop/IconTheme.hpp"
#include "QuorvelHelper/Sync/AppSiteIconRenderer.hpp"

namespace quorvel {

// Draws the icons the phone shows into 96 × 96 sRGB pictures (premultiplied ARGB, the whole
// picture scaled smoothly into the square) and encodes them as PNG. An app's icon is the picture
// its desktop entry names, taken from the icon theme at the smallest size of at least 128 px (a
// scalable one drawn at 128); an entry that names none, or a picture the theme lacks, gives
// none; only an id no entry knows takes the theme's generic application icon.
// A site's icon is its stored favicon, read only by the bounded icon decoder.
//
//     auto icons = AppSiteIcon::fromEnvironment();
//     std::optional<Bytes> png = icons->appIconPNG("org.gnome.Terminal");
class AppSiteIcon : public AppSiteIconRenderer {
public:
    static constexpr int smallestSource = 128;
    static constexpr std::string_view genericAppIconName = "application-x-executable";

    AppSiteIcon(DesktopApps apps, IconTheme theme);
    // The desktop's entries and the icon theme in effect.
    static std::shared_ptr<AppSiteIcon> fromEnvironment();

    std::optional<Bytes> appIconPNG(const std::string& bundleID) override;
    std::optional<Bytes> siteIconPNG(ByteView favicon) override;

    // The picture of an icon file to draw from: a scalable one drawn at 128 px, any other as it
    // is when it is at least 128 px wide; none otherwise or when it cannot be read.
    static std::optional<QImage> sourcePicture(const std::filesystem::path& file);
    // The picture scaled into the 96 × 96 square, as PNG.
    static std::optional<Bytes> squarePNG(const QImage& picture);

private:
    DesktopApps apps_;
    IconTheme theme_;
};

} // namespace quorvel
