#include "AppSupport/Recording/BlockedAppSeeding.hpp"

#include <algorithm>

#include "AppSupport/Recording/RecordingStopReaders.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Text.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view seededKey = "didSeedBlockedApps";

std::string asciiLowercased(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool isSensitive(const DesktopApps::Entry& entry)
{
    if (sensitiveAppNames().contains(asciiLowercased(entry.name)))
        return true;
    const std::string id = asciiLowercased(entry.id);
    return std::ranges::any_of(
        sensitiveAppIDFragments(), [&](std::string_view fragment) { return id.find(fragment) != std::string::npos; });
}

} // namespace

const std::vector<std::string_view>& sensitiveAppIDFragments()
{
    static const std::vector<std::string_view> fragments { "1password", "authy", "bitwarden", "dashlane", "enpass",
        "keeper", "keepass", "keychainaccess", "lastpass", "ledger", "nordpass", "passwords", "protonpass", "secrets",
        "trezor", "yubico" };
    return fragments;
}

std::vector<std::string> blockedAppCandidates(const std::vector<fs::path>& folders)
{
    const DesktopApps apps(folders);
    std::vector<std::string> found;
    for (const DesktopApps::Entry* entry : apps.listed()) {
        if (isSensitive(*entry))
            found.push_back(entry->id);
    }
    return found;
}

std::vector<std::string> blockedAppCandidates()
{
    return blockedAppCandidates(DesktopApps::folders());
}

void seedBlockedApps(UserDefaults& standard, const std::function<std::vector<std::string>()>& candidates)
{
    if (standard.boolean(seededKey))
        return;
    auto blocked = standard.stringArray(CaptureSettings::blockedAppBundleIDsKey).value_or(std::vector<std::string> {});
    for (std::string& id : candidates()) {
        const bool listed
            = std::ranges::any_of(blocked, [&](const std::string& entry) { return caseInsensitiveEquals(entry, id); });
        if (!listed)
            blocked.push_back(std::move(id));
    }
    standard.set(CaptureSettings::blockedAppBundleIDsKey, blocked);
    standard.set(seededKey, true);
}

void seedBlockedApps()
{
    try {
        seedBlockedApps(*UserDefaults::standard(), [] { return blockedAppCandidates(); });
    } catch (const SettingsError& error) {
        Log("settings").error(std::string("차단 앱 목록을 채우지 못함: ") + error.what());
    }
}

} // namespace quorvel
