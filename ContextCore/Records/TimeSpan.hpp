#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// A plain start and end. Callers extend a span by moving its end; an end before the start is
// allowed and stands for nothing.
struct TimeSpan {
    Date start;
    Date end;

    constexpr double duration() const { return end.secondsSince(start); }

    friend constexpr bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

} // namespace quorvel
