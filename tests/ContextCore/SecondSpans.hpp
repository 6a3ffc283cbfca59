#pragma once

#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::test {

inline constexpr double hour = 3600; // seconds

// Spans between two times given in seconds since 1970.

inline TimeSpan span(double start, double end)
{
    return { Date(start), Date(end) };
}

inline DateInterval interval(double start, double end)
{
    return { Date(start), Date(end) };
}

} // namespace quorvel::test
