#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// A stretch of time from `start` to `end`, end not before start.
struct DateInterval {
    Date start;
    Date end;

    constexpr double duration() const { return end.secondsSince(start); }

    friend constexpr bool operator==(const DateInterval&, const DateInterval&) = default;
};

} // namespace quorvel
