#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"

namespace quorvel {

// One row of the activities table: a stretch of logged work.
struct ActivityRecord {
    std::int64_t id = 0;
    Date start;
    Date end;
    std::string app; // the app as the activity log named it
    std::string text; // what the user did
    std::vector<std::string> clues; // window titles, sites, file names
    std::optional<std::int64_t> contextID;
    std::optional<std::int64_t> sessionID;
    std::string linkReason;

    friend bool operator==(const ActivityRecord&, const ActivityRecord&) = default;
};

} // namespace quorvel
