#pragma once

#include <optional>
#include <string>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// Draws the app and site icons that the phone shows, as square PNG pictures of `side` pixels.
// Called on the main executor.
class AppSiteIconRenderer {
public:
    static constexpr int side = 96;

    virtual ~AppSiteIconRenderer() = default;

    // The icon of the app with this id (the generic application icon for an id no installed app
    // has); none when the app's icon is not there (named by no entry, or missing from the theme)
    // or has no picture large enough to draw from, so that it is tried again later.
    virtual std::optional<Bytes> appIconPNG(const std::string& bundleID) = 0;
    // A site's stored favicon; none when it cannot be read.
    virtual std::optional<Bytes> siteIconPNG(ByteView favicon) = 0;
};

} // namespace quorvel
