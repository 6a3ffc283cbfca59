#pragma once

#include <optional>
#include <string>

namespace quorvel {

// One row of the apps table.
struct AppRecord {
    std::string bundleID;
    std::optional<std::string> name; // absent while unknown

    friend bool operator==(const AppRecord&, const AppRecord&) = default;
};

} // namespace quorvel
