#include "SharedUI/Menus/BlocklistMenu.hpp"

#include "ContextCore/Text/AppStrings.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"

namespace quorvel {

std::optional<BlocklistMenu> BlocklistMenu::make(
    const AppSiteUsage::Item& item, const DaySnapshot& snapshot, const BlocklistModel& blocklist)
{
    auto name = snapshot.name(item);
    if (name.empty())
        return std::nullopt;
    if (item.kind == AppSiteUsage::Item::Kind::host) {
        auto addition = BlocklistAddition::forSite(name, blocklist.domains());
        if (!addition)
            return std::nullopt;
        return BlocklistMenu { Target::site, std::move(name), std::move(*addition) };
    }
    const auto app = snapshot.apps.find(item.id);
    if (app == snapshot.apps.end() || app->second.bundleID.empty())
        return std::nullopt;
    return BlocklistMenu { Target::app, std::move(name), BlocklistAddition::forApp(app->second.bundleID, blocklist.apps()) };
}

std::string BlocklistMenu::title(AppLanguage::Resolved language) const
{
    // An app is named as the row shows it; a site by the domain that is or would be stored.
    const auto& subject = target == Target::app ? name : addition.entry;
    switch (addition.kind) {
    case BlocklistAddition::Kind::add:
        return localizedString(localized::contextDetailDontRecord(subject), language);
    case BlocklistAddition::Kind::listed:
        return localizedString(localized::contextDetailNotRecording(subject), language);
    case BlocklistAddition::Kind::covered:
        return localizedString(localized::contextDetailNotRecordedAsPartOf(addition.entry), language);
    }
    return {};
}

MenuItem BlocklistMenu::item(AppLanguage::Resolved language, std::function<void()> action) const
{
    return { .title = title(language), .isEnabled = isEnabled(), .action = std::move(action) };
}

std::optional<BlocklistMenu::Confirmation> BlocklistMenu::block(BlocklistModel& blocklist, AppLanguage::Resolved language) const
{
    if (!isEnabled())
        return std::nullopt;
    if (target == Target::site) {
        blocklist.storeDomains(addition.applied(blocklist.domains()));
        return Confirmation { localizedString("contextDetailBlockedDomainAddedTitle", language),
            localizedString(localized::contextDetailBlockedAddedMessage(addition.entry), language) };
    }
    blocklist.storeApps(addition.applied(blocklist.apps()));
    return Confirmation { localizedString("contextDetailBlockedAppAddedTitle", language),
        localizedString(localized::contextDetailBlockedAddedMessage(name), language) };
}

} // namespace quorvel
