#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class UserDefaults;

// The apps and web domains the user keeps out of the recording, as stored in the app's standard
// settings under "blockedAppBundleIDs" and "blockedDomains" (the helper reads them through its
// peer suite). Follows every settings change; listeners hear only of a list that really changed.
// Confined to the main executor.
class BlocklistModel {
public:
    // `center` carries the settings change notification of `standard`.
    BlocklistModel(std::shared_ptr<UserDefaults> standard, std::shared_ptr<NotificationCenter> center, Executor executor);

    // The program's, over its standard settings, made on first use on the main executor.
    static const std::shared_ptr<BlocklistModel>& shared();

    const std::vector<std::string>& apps() const { return apps_; }
    const std::vector<std::string>& domains() const { return domains_; }
    // Reads both lists again.
    void reload();
    // Store a whole list, then reload. Throw SettingsError when the settings cannot be written.
    void storeApps(const std::vector<std::string>& apps);
    void storeDomains(const std::vector<std::string>& domains);

    ChangeCallbacks& listeners() { return listeners_; }

private:
    std::shared_ptr<UserDefaults> standard_;
    std::vector<std::string> apps_;
    std::vector<std::string> domains_;
    NotificationObserver observer_;
    ChangeCallbacks listeners_;
};

} // namespace quorvel
