#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// A plain start and end; callers extend a span by moving its end.
struct TimeSpan {
    Date start;
    Date end;

    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

} // namespace quorvel
