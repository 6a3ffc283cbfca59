#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// A change of one existing context decided from a screen judgment.
struct ScreenChange {
    std::int64_t contextID = 0;
    std::optional<std::string> name; // none leaves the name and the description as they are
    std::optional<std::string> about; // read only with a name; then none means the empty text
    std::optional<std::string> latest;
    std::optional<std::int64_t> projectID; // for a context that has no project yet

    friend bool operator==(const ScreenChange&, const ScreenChange&) = default;
};

} // namespace quorvel
