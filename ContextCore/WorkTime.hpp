#pragma once

#include <vector>

#include "ContextCore/HourlyUsage.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

// Today's work as the helper shows it: the work spans and the recorded screen time.
struct WorkTime {
    std::vector<HourlyUsage::Span> spans;
    std::vector<DateInterval> recorded;

    friend bool operator==(const WorkTime&, const WorkTime&) = default;
};

} // namespace quorvel
