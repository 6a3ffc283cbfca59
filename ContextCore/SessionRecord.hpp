#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Date.hpp"

namespace quorvel {

// One row of the sessions table.
struct SessionRecord {
    std::int64_t id = 0;
    std::int64_t contextID = 0;
    std::string name;
    std::string boundaryReason; // why a new session began here
    Date start;
    Date end;

    friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

} // namespace quorvel
