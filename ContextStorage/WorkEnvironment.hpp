#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ContextCore/Records/HostRecord.hpp"

namespace quorvel {

// Where a context's work happened, to return the user to it: the app, its window and, for a
// browser, the site.
struct WorkEnvironment {
    struct Site {
        std::int64_t hostID = 0;
        HostRecord host;

        friend bool operator==(const Site&, const Site&) = default;
    };

    std::string bundleID;
    std::optional<std::string> title; // nothing when the frame has no window title
    std::optional<Site> site;

    friend bool operator==(const WorkEnvironment&, const WorkEnvironment&) = default;
};

} // namespace quorvel
