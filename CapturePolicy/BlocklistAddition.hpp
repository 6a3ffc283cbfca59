#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// What telling the system not to record an app or a site means against the stored list
// ("blockedAppBundleIDs" or "blockedDomains"): a new entry, an entry already listed, or a stored
// domain that already covers the site. Pure; any thread may call it.
struct BlocklistAddition {
    enum class Kind {
        add, // `entry` is to be appended
        listed, // `entry`, as stored, already names the app or site
        covered, // `entry`, as stored, is a parent domain of the site
    };

    Kind kind = Kind::add;
    std::string entry;

    // The first stored entry equal to the identifier without regard to case, else an addition
    // of the identifier unchanged.
    static BlocklistAddition forApp(std::string_view bundleID, const std::vector<std::string>& stored);
    // The site's domain is the host without one leading "www.". Nothing when that is not a
    // domain that can be blocked (a host without any ".", for example).
    static std::optional<BlocklistAddition> forSite(std::string_view host, const std::vector<std::string>& stored);

    // The list to store: an addition appended unless an entry equals it without regard to case;
    // the list unchanged otherwise.
    std::vector<std::string> applied(std::vector<std::string> list) const;

    bool operator==(const BlocklistAddition&) const = default;
};

} // namespace quorvel
