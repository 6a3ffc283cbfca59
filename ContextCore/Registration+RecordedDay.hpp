#pragma once

#include <cstdint>
#include <vector>

namespace quorvel::Registration {

// The recorded time of one local day as the sync upload sends it: runs of frames at most 120 s
// apart, and the latest frame. Times are Unix milliseconds of whole seconds.
struct RecordedDay {
    struct Interval {
        std::int64_t start = 0;
        std::int64_t end = 0;

        friend bool operator==(const Interval&, const Interval&) = default;
    };

    std::vector<Interval> intervals;
    std::int64_t lastFrameAt = 0;

    friend bool operator==(const RecordedDay&, const RecordedDay&) = default;
};

} // namespace quorvel::Registration
