#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/Bytes.hpp"

namespace quorvel {

struct DaySnapshot;

// Which picture an app, site or context icon shows, and how large within its square: an app's
// icon by its app id, or a site's stored icon by its host id (the globe while it has none).
struct IconPicture {
    enum class Kind { app, site };

    Kind kind = Kind::app;
    std::string bundleID; // for an app; "" for the generic application icon
    std::int64_t hostID = 0; // for a site
    std::optional<Bytes> data; // the site's stored icon
    double scale = 1; // of the square's side the picture fills, centred

    static constexpr double siteScaleInContexts = 0.84;

    // An app or site of a day's usage, named through the day's apps and hosts. An app missing
    // from the day shows the generic icon; a host missing from it shows what is cached, or the globe.
    static IconPicture of(const AppSiteUsage::Item& item, const DaySnapshot& snapshot);
    // Where a context returns to: its site a little smaller than an app, else its app (the
    // generic icon without an environment).
    static IconPicture of(const std::optional<WorkEnvironment>& environment);

    friend bool operator==(const IconPicture&, const IconPicture&) = default;
};

} // namespace quorvel
