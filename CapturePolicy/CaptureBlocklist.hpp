#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The apps and web domains the user forbade recording, built from the two stored lists
// "blockedAppBundleIDs" and "blockedDomains".
struct CaptureBlocklist {
    // Lower-cased app identifiers.
    std::set<std::string> appBundleIDs;
    // Each stored domain in its raw lower-cased form and, where it normalises, its clean host
    // form, without duplicates; the order means nothing.
    std::vector<std::string> domains;

    CaptureBlocklist() = default;
    CaptureBlocklist(const std::vector<std::string>& apps, const std::vector<std::string>& domains);

    // Exact, case-insensitive; false for an absent identifier.
    bool blocksApp(std::optional<std::string_view> bundleID) const;
    // The host or a parent domain of it is blocked.
    bool blocksHost(std::string_view host) const;

    bool operator==(const CaptureBlocklist&) const = default;
};

} // namespace quorvel
