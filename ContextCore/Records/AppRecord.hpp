#pragma once

#include <optional>
#include <string>

namespace quorvel {

// One row of `apps`: an app seen in recordings, keyed by its row id where it is kept.
struct AppRecord {
    std::string bundleID;
    std::optional<std::string> name; // nothing while the display name is unknown

    friend bool operator==(const AppRecord&, const AppRecord&) = default;
};

} // namespace quorvel
