#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class UserDefaults;

// The one-time seeding of the blocked apps with the installed apps that hold passwords and keys
// (password managers, authenticators, hardware wallets), so that their windows are never
// recorded.

// Lower-case parts of app ids that mark such an app, in the order they are tried.
const std::vector<std::string_view>& sensitiveAppIDFragments();

// The app ids of the installed apps that hold passwords and keys: the desktop entries of the
// folders as the desktop layer reads them to tell windows' apps (DesktopApps: subfolders too, an
// earlier folder's entry winning, Hidden ones counting as deleted), in the order of their ids,
// taken when the untranslated Name, lower-cased, is one of sensitiveAppNames() or when the
// lower-cased id holds one of sensitiveAppIDFragments(). An id is the desktop-file id, in its own
// letter case, which is the app id of the app's windows. Folders that cannot be listed and
// entries that cannot be read are skipped.
std::vector<std::string> blockedAppCandidates(const std::vector<std::filesystem::path>& folders);
// Over $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
std::vector<std::string> blockedAppCandidates();

// Once per settings domain: unless "didSeedBlockedApps" is set, appends to "blockedAppBundleIDs"
// each candidate it does not hold yet (ignoring case), writes the list back and sets the flag,
// also when no candidate was found. The candidates are only looked for when the seeding runs.
// Throws SettingsError when the settings cannot be written.
void seedBlockedApps(UserDefaults& standard, const std::function<std::vector<std::string>()>& candidates);
// The app's seeding, over its standard settings and the installed desktop entries; a failed
// write is logged and tried again at the next call.
void seedBlockedApps();

} // namespace quorvel
