#pragma once

#include <vector>

#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Records/TimeSpan.hpp"

namespace quorvel {

// What the helper shows as today's work: the work spans and the recorded screen time.
struct WorkTime {
    std::vector<HourlyUsage::Span> spans;
    std::vector<TimeSpan> recorded;

    friend bool operator==(const WorkTime&, const WorkTime&) = default;
};

} // namespace quorvel
