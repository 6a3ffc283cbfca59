#pragma once

#include <optional>
#include <string>

#include "CapturePolicy/BlocklistAddition.hpp"
#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Menus/MenuItem.hpp"

namespace quorvel {

class BlocklistModel;

// The right-click menu of an app or site usage row: one entry that keeps the app (by its bundle
// identifier) or the site (by its domain) out of the recording, or a disabled entry saying it is
// already kept out, on its own or as part of a broader domain. A row whose item has no name in
// the snapshot, an app without a bundle identifier and a host without a domain get no menu.
struct BlocklistMenu {
    enum class Target { app, site };

    // What the user is told once the entry was added.
    struct Confirmation {
        std::string title;
        std::string message;
        friend bool operator==(const Confirmation&, const Confirmation&) = default;
    };

    Target target = Target::app;
    std::string name; // the row's display name
    BlocklistAddition addition;

    static std::optional<BlocklistMenu> make(
        const AppSiteUsage::Item& item, const DaySnapshot& snapshot, const BlocklistModel& blocklist);

    std::string title(AppLanguage::Resolved language) const;
    bool isEnabled() const { return addition.kind == BlocklistAddition::Kind::add; }
    // The one entry, running `action` when chosen.
    MenuItem item(AppLanguage::Resolved language, std::function<void()> action) const;
    // Adds the entry to its stored list and reloads the model; the confirmation to show. Nothing
    // for an entry that is already kept out. Throws SettingsError when the settings cannot be
    // written.
    std::optional<Confirmation> block(BlocklistModel& blocklist, AppLanguage::Resolved language) const;
};

} // namespace quorvel
