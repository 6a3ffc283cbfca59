#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// The tests that decide whether a recorded screen is worth judging. So far: the system's own
// bundle identifier, whose windows are never recorded, judged or counted as work.
namespace QuickTrigger {

// The main app's identifier; the helper and the command-line server extend it after a full stop.
inline constexpr std::string_view appBundleID = "co.brenlow.quorvel";

// The identifier is the system's own: the base identifier itself, or it followed by "." and more.
constexpr bool isAppBundleID(std::optional<std::string_view> bundleID)
{
    if (!bundleID)
        return false;
    if (*bundleID == appBundleID)
        return true;
    return bundleID->size() > appBundleID.size() && bundleID->substr(0, appBundleID.size()) == appBundleID
        && (*bundleID)[appBundleID.size()] == '.';
}

} // namespace QuickTrigger

} // namespace quorvel
