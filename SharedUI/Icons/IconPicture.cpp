#include "SharedUI/Icons/IconPicture.hpp"

#include "ContextCore/Day/DaySnapshot.hpp"

namespace quorvel {

IconPicture IconPicture::of(const AppSiteUsage::Item& item, const DaySnapshot& snapshot)
{
    IconPicture picture;
    if (item.kind == AppSiteUsage::Item::Kind::host) {
        picture.kind = Kind::site;
        picture.hostID = item.id;
        if (const auto host = snapshot.hosts.find(item.id); host != snapshot.hosts.end())
            picture.data = host->second.icon;
        return picture;
    }
    if (const auto app = snapshot.apps.find(item.id); app != snapshot.apps.end())
        picture.bundleID = app->second.bundleID;
    return picture;
}

IconPicture IconPicture::of(const std::optional<WorkEnvironment>& environment)
{
    IconPicture picture;
    if (environment && environment->site) {
        picture.kind = Kind::site;
        picture.hostID = environment->site->hostID;
        picture.data = environment->site->host.icon;
        picture.scale = siteScaleInContexts;
        return picture;
    }
    if (environment)
        picture.bundleID = environment->bundleID;
    return picture;
}

} // namespace quorvel
